/*
 * Turns one synthesizer input line into a ParsedLine. The comment is cut off and the rest is split
 * on blanks. The fields are then checked in order: name, duration, then pitch pairs. The first
 * failure becomes a kError whose text quotes the bad field.
 */
#include "tts/mbrola/input_line.h"

#include <charconv>
#include <cmath>

namespace lq::mbrola {
namespace {

// '\n' is not a blank here, because callers pass the line without its line end.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Runs of blanks separate fields, and leading or trailing blanks give none: "  a  80 " yields "a"
// and "80".
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool toNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole field must be used and the value must be finite. "80ms" stops early. "inf" and "nan"
  // parse but are refused. from_chars does not take a leading '+'.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

ParsedLine failure(std::string message) {
  ParsedLine p;
  p.kind = LineKind::kError;
  p.error = std::move(message);
  return p;
}

}  // namespace

ParsedLine parseInputLine(std::string_view line) {
  // Everything from the first ';' is dropped, so a line that holds only a comment ends as
  // kNothing.
  const size_t comment = line.find(';');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  const std::vector<std::string_view> fields = splitFields(line);
  ParsedLine parsed;
  if (fields.empty()) return parsed;
  // Only a lone "#" flushes; "# 10" is read as a phone named "#".
  if (fields.size() == 1 && fields[0] == "#") {
    parsed.kind = LineKind::kFlush;
    return parsed;
  }
  // The name is checked before the duration, so "abcde" with no duration reports the long name.
  if (fields[0].size() > kMaxPhoneName)
    return failure("phoneme name too long: " + std::string(fields[0]));
  if (fields.size() < 2) return failure("no duration after " + std::string(fields[0]));
  Phone& phone = parsed.phone;
  phone.name = fields[0];
  if (!toNumber(fields[1], phone.milliseconds) || phone.milliseconds < 0 ||
      phone.milliseconds > kMaxPhoneMilliseconds)
    return failure("bad duration: " + std::string(fields[1]));
  // After the name and duration come pairs, so a valid line has an even number of fields: "a 80 50
  // 120" is accepted, "a 80 50" is not.
  if (fields.size() % 2 != 0) return failure("a pitch position without its pitch");
  // Pitch pairs are kept in the order given; rising positions are not required.
  for (size_t i = 2; i + 1 < fields.size(); i += 2) {
    PitchPoint point;
    if (!toNumber(fields[i], point.position) || point.position < 0 || point.position > 100)
      return failure("bad pitch position: " + std::string(fields[i]));
    if (!toNumber(fields[i + 1], point.hertz) || point.hertz < kMinPitch || point.hertz > kMaxPitch)
      return failure("bad pitch: " + std::string(fields[i + 1]));
    phone.pitch.push_back(point);
  }
  parsed.kind = LineKind::kPhone;
  return parsed;
}

}  // namespace lq::mbrola
