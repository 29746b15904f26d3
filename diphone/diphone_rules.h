// Letter-to-diphone translation: turns Portuguese text (Windows-1252) into
// the diphone notation spoken by the synthesizer. The pronunciation lives in
// two hand-written files: the context rules "regras.rgr" and the exception
// list "portug.exc".
//
// Notation: each word becomes "[" + the outputs of its letters separated by
// "/" + "]". Blanks in outputs separate syllable tokens, an upper-case vowel
// marks stress, "^" and "~" after a vowel mark its closed and nasal forms,
// and "_" + one character names a recorded unit (a spelled letter or a
// punctuation pause).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lq::diphone {

// One line of the rule file: left(centre)right=output|
struct Rule {
  std::string left;    // at most 5 characters
  std::string centre;  // at most 5 characters, upper case
  std::string right;   // at most 5 characters
  std::string output;  // at most 11 characters
};

constexpr size_t kMaxWordLength = 255;
constexpr size_t kMaxExceptions = 15000;

// The loaded rule lists (one per first character of the centre, 32..95, in
// file order) and the exception list (sorted by word, byte order).
struct RulesState {
  std::array<std::vector<Rule>, 64> rules;
  std::vector<std::pair<std::string, std::string>> exceptions;
};

RulesState& rulesState();
// Forgets every rule and exception (tests start from here).
void resetDiphoneRules();

// Clears the rule lists, then reads the rule file. False when it cannot be
// opened. Lines starting with ";" are comments.
bool loadDiphoneRules(const std::string& path);
// Adds the pairs of an exception file and sorts the list. False when the
// file cannot be opened.
bool loadDiphoneExceptions(const std::string& path);
// Frees the rule lists (the exception list stays).
void releaseDiphoneRules();

// Parses one rule line (no line end). Exposed for tests.
Rule parseRuleLine(std::string_view line);

// Accented letters become plain letters followed by accent marks; control
// and unmapped bytes become blank, byte 0, blank.
std::string transliterate(std::string_view text);

// The whole translation of a text into diphone notation.
std::string translateToDiphones(std::string_view text);

// Marks the stressed vowel of a lower-case word by upper-casing it
// (hasMarks and vowelCount are those of the word as written).
void markStress(std::string& word, bool hasMarks, int vowelCount);

// Applies the rules to one word: "[" + outputs joined by "/" + "]".
std::string applyRules(std::string_view word);

}  // namespace lq::diphone
