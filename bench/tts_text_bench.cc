// The TTS text stages over a word list. Without options it reads UTF-8 words
// (one a line) and prints each word, a tab and its phonemes ("-" between
// them, ">" before the stressed one), for the comparison script. With
// --time N it runs every stage over the first N words of the list (again
// and again when the list is shorter) and prints the time per word. With
// --stage normalised it prints each line and its normalised text instead of
// the phonemes (the lines may be whole sentences).
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "tts/tts_text.h"

namespace {

std::string phonemesOf(const lq::tts::Lines& phonemeList) {
  std::string out;
  for (const std::string& line : phonemeList) {
    if (line.empty() || line[0] == ';' || line == "__") continue;
    out += (out.empty() ? "" : " ") + line;
  }
  return out;
}

int timeStages(lq::tts::TtsTextData& data, const std::vector<std::string>& words, long count) {
  size_t lines = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) {
    lines += lq::tts::textToMbrolaLines(data, words[i % words.size()], 1.0, 1.0).size();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld words, %zu MBROLA lines, %.3f s, %.2f us per word\n", count, lines, seconds,
              seconds * 1e6 / static_cast<double>(count));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long timeCount = 0;
  bool normalised = false;
  std::string folder = lq::installedDataDir() + "/dovazuze";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--time") timeCount = std::stol(argv[i + 1]);
    if (option == "--data") folder = argv[i + 1];
    if (option == "--stage") normalised = std::string(argv[i + 1]) == "normalised";
  }
  lq::tts::TtsTextData data;
  const auto result = lq::tts::loadTtsText(
      lq::tts::ttsTextFilesIn(folder), data,
      [](std::string_view m) { std::fprintf(stderr, "%s\n", lq::toUtf8(m).c_str()); });
  if (result != lq::tts::TtsTextLoad::kLoaded) {
    std::fprintf(stderr, "%s\n", lq::toUtf8(lq::tts::ttsTextLoadMessage(result)).c_str());
    return 1;
  }
  std::vector<std::string> words;
  for (std::string line; std::getline(std::cin, line);) {
    if (!line.empty()) words.push_back(lq::fromUtf8(line));
  }
  if (words.empty()) return 1;
  if (timeCount > 0) return timeStages(data, words, timeCount);
  for (const std::string& word : words) {
    const auto stages = lq::tts::runTtsStages(data, word, 1.0, 1.0);
    const std::string result = normalised ? stages.normalised : phonemesOf(stages.phonemes);
    std::printf("%s\t%s\n", lq::toUtf8(word).c_str(), lq::toUtf8(result).c_str());
  }
  return 0;
}
