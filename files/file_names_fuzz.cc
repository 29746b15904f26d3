// Fuzz driver for the chooser's handling of file names: the input holds OS
// file names separated by zero bytes, any bytes at all, as a foreign disk or
// an old archive may hold them. Each is made safe to show, noted as the name
// it stands for, folded, sorted and matched against masks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_list.h"
#include "files/os_names.h"

namespace {

using namespace lq::files;

std::vector<std::string> splitNames(std::string_view bytes) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= bytes.size() && names.size() < 64) {
    const size_t end = std::min(bytes.find('\0', start), bytes.size());
    if (end > start) names.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

void checkName(const std::string& osName) {
  const std::string shown = displayName(osName);
  for (const char c : shown) {
    if (static_cast<unsigned char>(c) < 32) std::abort();  // never spoken raw
  }
  const std::string folded = foldName(shown);
  if (folded.size() != shown.size()) std::abort();  // one byte for one
  if (!matchesMask(shown, "*") || !matchesMask(shown, shown.substr(0, 1) + "*")) std::abort();
  if (shown.find_first_of("*?") == std::string::npos && !matchesMask(shown, shown)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> osNames = splitNames(bytes);
  forgetOsNames();
  std::map<std::string, std::string> lastOsName;  // what each shown name stands for
  std::vector<TMySearchRec> list;
  for (const std::string& osName : osNames) {
    checkName(osName);
    TMySearchRec rec;
    rec.longName = displayName(osName);
    rec.osName = osName;
    rememberOsName(rec.longName, osName);
    lastOsName[rec.longName] = osName;
    list.push_back(std::move(rec));
  }
  for (const auto& [shown, osName] : lastOsName) {
    if (osFileName(shown) != osName) std::abort();
  }

  sortFileList(list);
  if (list.size() != osNames.size()) std::abort();
  for (size_t i = 1; i < list.size(); ++i) {
    if (compareNames(list[i], list[i - 1])) std::abort();
  }
  std::vector<std::string> before = osNames, after;
  for (const TMySearchRec& rec : list) after.push_back(rec.osName);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  if (before != after) std::abort();

  // The whole input as what the user typed into the mask box.
  const std::string masks = expandVowelGroups(std::string(bytes.substr(0, 256)));
  for (const TMySearchRec& rec : list) matchesMask(rec.longName, masks);
  forgetOsNames();
  return 0;
}
