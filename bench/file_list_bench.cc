// Lists and sorts a folder of 20 000 files as the chooser does, and prints
// the time each step takes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/timing.h"
#include "files/file_list.h"

using lq::bench::msSince;

int main() {
  constexpr int kFiles = 20000;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("lq-list-bench-" + std::to_string(getpid()));
  std::filesystem::create_directory(folder);
  // Each name begins with i % 700, so many names share a leading number. The stems mix accented,
  // capital and small letters, which gives the sort real work.
  const char* stems[] = {"gravação", "Áudio", "som", "faixa", "entrevista"};
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = std::to_string(i % 700) + stems[i % 5] + std::to_string(i) + ".wav";
    // Each file holds a single byte.
    std::ofstream(folder / name) << 'x';
  }
  const auto previous = std::filesystem::current_path();
  // buildFileList is given only a pattern, so the folder is made the current one first. The
  // previous folder is restored before cleanup.
  std::filesystem::current_path(folder);

  auto start = std::chrono::steady_clock::now();
  // The exit status needs all 20 000 files listed, so the pattern "*.WAV" must match the ".wav"
  // names.
  auto list = lq::files::buildFileList("*.WAV");
  const double listed = msSince(start);
  start = std::chrono::steady_clock::now();
  lq::files::sortFileList(list);
  const double sorted = msSince(start);
  start = std::chrono::steady_clock::now();
  auto vowels = lq::files::buildFileList("a");
  const double vowelListed = msSince(start);
  // What Down costs before the list opens: is there anything to list?
  start = std::chrono::steady_clock::now();
  // The limit of 1 asks only whether one file exists; "zz" times a search that finds nothing.
  const bool any = !lq::files::buildFileList("*.WAV", 1).empty();
  const double firstFound = msSince(start);
  start = std::chrono::steady_clock::now();
  const bool none = lq::files::buildFileList("zz", 1).empty();
  const double noneFound = msSince(start);

  std::printf(
      "files: %zu listed in %.1f ms, sorted in %.1f ms; vowel group \"a\": %zu in %.1f ms\n",
      list.size(), listed, sorted, vowels.size(), vowelListed);
  std::printf("anything to list: a first file found in %.2f ms, none found in %.1f ms\n",
              firstFound, noneFound);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  // The run fails unless every file was listed, a first file was found, and "zz" found none.
  return list.size() == kFiles && any && none ? 0 : 1;
}
