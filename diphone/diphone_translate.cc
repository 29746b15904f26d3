// From text to diphone notation, word by word: transliteration, the word
// scanner, the exception lookup, stress and the context rules.
#include <algorithm>
#include <string>
#include <string_view>

#include "diphone/diphone_chars.h"
#include "diphone/diphone_context.h"
#include "diphone/diphone_rules.h"

namespace lq::diphone {
namespace {

struct ScannedWord {
  std::string text;
  int vowelCount = 0;
  bool hasMarks = false;
};

// Takes the next word from t at pos (0-based). A word is a run of letters
// and marks starting with a letter, lowered, cut at the longest word length
// (the rest of a longer run is the next word); any other character is a word
// of its own. False at the end of the text.
bool nextWord(std::string_view t, size_t& pos, ScannedWord& word) {
  while (pos < t.size() && t[pos] == ' ') ++pos;
  if (pos >= t.size()) return false;
  word = ScannedWord{};
  const unsigned char first = lowerAscii(t[pos]);
  if (!isLetter(first)) {
    word.text.assign(1, static_cast<char>(first));
    ++pos;
    return true;
  }
  while (pos < t.size() && isWordChar(t[pos]) && word.text.size() < kMaxWordLength) {
    const unsigned char c = lowerAscii(t[pos++]);
    if (isRuleVowel(c)) ++word.vowelCount;
    if (isMark(c) && c != '"') word.hasMarks = true;
    word.text += static_cast<char>(c);
  }
  return true;
}

const std::string* findException(const std::string& word) {
  const auto& list = rulesState().exceptions;
  auto it =
      std::lower_bound(list.begin(), list.end(), word,
                       [](const auto& entry, const std::string& w) { return entry.first < w; });
  return (it != list.end() && it->first == word) ? &it->second : nullptr;
}

// An exception also serves the word with endings made of "s" and "m".
void respell(std::string& word) {
  std::string stem = word;
  std::string suffix;
  while (!stem.empty()) {
    if (const std::string* respelling = findException(stem)) {
      word = *respelling + suffix;
      if (word.size() > kMaxWordLength) word.resize(kMaxWordLength);
      return;
    }
    if (stem.back() != 's' && stem.back() != 'm') return;
    suffix.insert(suffix.begin(), stem.back());
    stem.pop_back();
  }
}

bool spelledWord(const std::string& word) {
  if (word[0] == '\0') return true;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return isRuleConsonant(static_cast<unsigned char>(c)) ||
           isSeparator(static_cast<unsigned char>(c));
  });
}

bool centreMatches(std::string_view word, std::string_view centre, size_t pos) {
  if (pos + centre.size() > word.size()) return false;
  for (size_t i = 0; i < centre.size(); ++i) {
    if (upperAscii(word[pos + i]) != static_cast<unsigned char>(centre[i])) return false;
  }
  return true;
}

const Rule* findRule(std::string_view word, size_t pos, unsigned char c) {
  if (c < 32 || c > 95) return nullptr;
  for (const Rule& rule : rulesState().rules[c - 32]) {
    const long p = static_cast<long>(pos) + 1;  // 1-based position of the centre
    if (centreMatches(word, rule.centre, pos) && matchLeft(word, rule.left, p - 1) &&
        matchRight(word, rule.right, p + static_cast<long>(rule.centre.size()))) {
      return &rule;
    }
  }
  return nullptr;
}

void upperFirstVowel(std::string& output) {
  for (char& c : output) {
    if (isRuleVowel(c)) {
      c = static_cast<char>(upperAscii(c));
      return;
    }
  }
}

}  // namespace

std::string applyRules(std::string_view word) {
  std::string notation = "[";
  size_t pos = 0;
  while (pos < word.size()) {
    const unsigned char c = upperAscii(word[pos]);
    const Rule* rule = findRule(word, pos, c);
    std::string output = rule ? rule->output : std::string(" /_") + static_cast<char>(c);
    const auto here = static_cast<unsigned char>(word[pos]);
    if (isRuleVowel(here) && here >= 'A' && here <= 'Z') upperFirstVowel(output);
    notation += output;
    pos += rule ? rule->centre.size() : 1;
    if (pos < word.size()) notation += '/';
  }
  return notation + "]";
}

std::string translateToDiphones(std::string_view text) {
  const std::string t = transliterate(text);
  std::string notation;
  size_t pos = 0;
  ScannedWord word;
  while (nextWord(t, pos, word)) {
    respell(word.text);
    if (word.text.empty()) continue;
    markStress(word.text, word.hasMarks, word.vowelCount);
    if (spelledWord(word.text)) {
      for (const char c : word.text) {
        notation += "[ /_";
        notation += c;
        notation += ']';
      }
    } else {
      notation += applyRules(word.text);
    }
  }
  return notation;
}

}  // namespace lq::diphone
