// Rhythm and melody: the prosody file (durations, key words, pattern rules,
// pitch), the diphone list of the voice, and the stages that tag tokens,
// choose their pitch patterns and write the MBROLA input lines.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tts/text_file.h"

namespace lq::tts {

inline constexpr size_t kMaxDurations = 100;
inline constexpr size_t kMaxKeyWords = 1000;
inline constexpr size_t kMaxPatternRules = 300;

struct PhonemeDuration {
  std::string name;  // at most 2 characters
  int ms = 100;
};
struct KeyWord {
  std::string key;   // upper case
  std::string code;  // at most 2 characters
};
struct PatternRule {
  std::string previous, current, next;  // codes, at most 3 characters; empty = any
  std::string pattern;                  // "[0-9?]" then two digits
};

struct Prosody {
  std::vector<PhonemeDuration> durations;
  std::vector<KeyWord> keyWords;  // sorted by key once loaded
  std::vector<PatternRule> rules;
  int hertz = 230;
  std::array<int, 10> tabHertz{100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
};

// Lower-cased "first-second" texts, sorted.
struct DiphoneList {
  std::vector<std::string> diphones;
};

using MessageSink = std::function<void(std::string_view message)>;

// Shows each problem through onMessage; false when the file is refused.
bool loadProsody(const std::string& path, Prosody& into, const MessageSink& onMessage);
bool parseProsody(const Lines& lines, Prosody& into, const MessageSink& onMessage);

bool loadDiphoneList(const std::string& path, DiphoneList& into);
void parseDiphoneList(const Lines& lines, DiphoneList& into);
void releaseDiphoneList(DiphoneList& list);
bool hasDiphone(const DiphoneList& list, std::string_view first, std::string_view second);

std::string lookupKeyCode(const Prosody& prosody, std::string_view word);
int phonemeDuration(const Prosody& prosody, std::string_view name);

Lines tokenize(const Prosody& prosody, std::string_view text);
Lines assignPatterns(const Prosody& prosody, const Lines& tokens);

// What carries over from one call of makeMbrolaInput to the next.
struct MbrolaCarry {
  std::string currentPhoneme;
};

Lines makeMbrolaInput(const Prosody& prosody, const DiphoneList& diphones, const Lines& phonemes,
                      double durationFactor, double pitchFactor, MbrolaCarry& carry);

}  // namespace lq::tts
