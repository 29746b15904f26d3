// Letter-to-phoneme stage: rewrite rules read from the rules file turn each
// word (respelled by the exceptions dictionary, its stress found) into
// phoneme names, one per line; punctuation becomes pauses; a last pass links
// a final "r2"/"s2" to a vowel-initial next word.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tts/dictionaries.h"
#include "tts/text_file.h"

namespace lq::tts {

struct PhonemeRule {
  std::string left;    // at most 5 characters
  std::string match;   // at most 5, never empty once loaded
  std::string right;   // at most 5
  std::string output;  // at most 20: names joined by "&"
};

// One ordered chain of rules per first character of the match (32-255).
struct PhonemeRules {
  std::array<std::vector<PhonemeRule>, 256> buckets;
};

bool loadRules(const std::string& path, PhonemeRules& into);
void parseRules(const Lines& lines, PhonemeRules& into);
void releaseRules(PhonemeRules& rules);

// Appends the phoneme lines of an upper-case word; stress is a 1-based
// letter position (0: none), ">" going before the output that starts there.
void applyRules(const PhonemeRules& rules, std::string_view word, int stress, Lines& out);
bool isUnstressedWord(std::string_view upperWord);
void linkWords(Lines& phonemes);

// Pattern list (pattern "|" token) to phoneme list.
Lines lettersToPhonemes(const PhonemeRules& rules, const Exceptions& exceptions,
                        const Lines& patterns);

}  // namespace lq::tts
