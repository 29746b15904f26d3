/*
 * Turns a number into words through cardinalNumberWords in its recorded spelling, and turns such
 * words into recorded-file names: accent bytes flattened, "_" prefixed, cut to eight characters,
 * with the last word made feminine on request.
 */
#include "speech/number_words.h"

#include "platform/number_names.h"

namespace lq::speech {

// The words as the recorded word files are named.
std::string numberToWords(uint64_t n) {
  return cardinalNumberWords(n, NumberSpelling::kRecorded);
}

std::vector<std::string> numberWordSounds(std::string_view words, bool feminine) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= words.size()) {
    size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    std::string word(words.substr(start, end - start));
    start = end + 1;
    // Two blanks in a row and the trailing blank of "mil " give empty words, which are skipped.
    if (word.empty()) continue;
    for (char& c : word) {
      if (c == '\xE3') c = 'a';
      if (c == '\xF5') c = 'o';
    }
    if (word == "dezessete") word = "dezeset";
    std::string name = "_" + word;
    if (name.size() > 8) name.resize(8);
    names.push_back(name);
  }
  if (feminine && !names.empty()) {
    if (names.back() == "_um") names.back() = "_uma";
    if (names.back() == "_dois") names.back() = "_duas";
  }
  return names;
}

}  // namespace lq::speech
