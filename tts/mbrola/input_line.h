// One line of the synthesizer's input: "name duration" followed by any
// number of "position pitch" pairs (position in percent of the phoneme,
// pitch in hertz). ";" starts a comment, "#" alone flushes, an empty line
// is nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lq::mbrola {

struct PitchPoint {
  double position = 0;  // percent of the phoneme, 0-100
  double hertz = 0;
};

struct Phone {
  std::string name;
  double milliseconds = 0;
  std::vector<PitchPoint> pitch;
};

enum class LineKind { kNothing, kPhone, kFlush, kError };

struct ParsedLine {
  LineKind kind = LineKind::kNothing;
  Phone phone;        // for kPhone
  std::string error;  // for kError: what is wrong, in English
};

// Limits that keep a hostile line from asking for unbounded sound.
constexpr double kMaxPhoneMilliseconds = 30000;
constexpr double kMinPitch = 20, kMaxPitch = 1000;
constexpr size_t kMaxPhoneName = 4;

// Parses one line without its line end.
ParsedLine parseInputLine(std::string_view line);

}  // namespace lq::mbrola
