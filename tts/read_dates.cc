// Dates ("13/12/2026", "13.12.2026", "25/12") and times of day ("14h",
// "14h30", "14h30min", "14:30", "14:30:15").
#include <array>

#include "tts/normalise.h"
#include "tts/token_readings.h"

namespace lq::tts {

namespace {

// The digit runs of a text cut at one separator; nothing when anything else
// stands between them.
std::vector<std::string_view> digitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t p = 0; p <= text.size(); ++p) {
    if (p < text.size() && isDigitChar(text[p])) continue;
    if (p < text.size() && text[p] != separator) return {};
    if (p == start) return {};
    fields.push_back(text.substr(start, p - start));
    start = p + 1;
  }
  return fields;
}

int valueOf(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Day and month of one or two digits each and in range; without a year at
// least one of them has two digits, so that "3/4" stays a fraction.
bool isDayAndMonth(std::string_view day, std::string_view month, bool withYear) {
  if (day.size() > 2 || month.size() > 2) return false;
  if (!withYear && day.size() < 2 && month.size() < 2) return false;
  const int d = valueOf(day), m = valueOf(month);
  return d >= 1 && d <= 31 && m >= 1 && m <= 12;
}

std::string dateWords(const Readings& readings, std::string_view day, std::string_view month,
                      std::string_view year) {
  const int d = valueOf(day);
  const std::string of = " " + joiningWord(readings, "de") + " ";
  std::string words = d == 1 ? ordinalWords(1, Gender::kMasculine) : cardinalWords(d);
  words += of + readings.months[static_cast<size_t>(valueOf(month) - 1)];
  if (!year.empty()) {
    size_t pos = 0;
    words += of + readNumber(year, pos);
  }
  return words;
}

}  // namespace

// "1º/05/1990": the first day of a month written as an ordinal.
std::string withoutOrdinalDay(std::string_view text) {
  std::string plain(text);
  const size_t sign = text.size() > 1 && isDigitChar(text[1]) ? 2 : 1;
  const auto at = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  if ((at(sign) == 0xBA || at(sign) == 0xB0) && (at(sign + 1) == '/' || at(sign + 1) == '.')) {
    plain.erase(sign, 1);
  }
  return plain;
}

size_t readDate(const TokenContext& context, std::string& words) {
  if (context.readings.months.size() < 12) return 0;
  const std::string core = withoutOrdinalDay(context.at(0).core);
  for (char separator : {'/', '.', '-'}) {
    const auto fields = digitFields(core, separator);
    if (fields.size() < 2 || fields.size() > 3) continue;
    const bool withYear = fields.size() == 3;
    // With points or hyphens only a full date: "2.0.1" is a version and
    // "1234-5678" a telephone number.
    const size_t yearSize = withYear ? fields[2].size() : 0;
    if (separator != '/' && yearSize != 4) continue;
    if (withYear && yearSize != 2 && yearSize != 4) continue;
    if (!isDayAndMonth(fields[0], fields[1], withYear)) continue;
    words = dateWords(context.readings, fields[0], fields[1], withYear ? fields[2] : "");
    return 1;
  }
  return 0;
}

namespace {

struct TimeOfDay {
  int hours = 0;
  int minutes = -1;  // -1 when not written
  int seconds = -1;
  bool spelledOut = false;  // "min" written: every part with its unit
};

// "2" digits of a time field at p, moving p past them.
bool takeTwoDigits(std::string_view text, size_t& p, int& value) {
  if (p + 2 > text.size() || !isDigitChar(text[p]) || !isDigitChar(text[p + 1])) return false;
  value = valueOf(text.substr(p, 2));
  p += 2;
  return true;
}

std::optional<TimeOfDay> parseTime(std::string_view text) {
  TimeOfDay time;
  size_t p = 0;
  while (p < text.size() && p < 2 && isDigitChar(text[p])) ++p;
  if (p == 0 || p == text.size()) return std::nullopt;
  time.hours = valueOf(text.substr(0, p));
  const char separator = text[p++];
  if (separator == 'h' || separator == 'H') {
    if (p < text.size() && !takeTwoDigits(text, p, time.minutes)) return std::nullopt;
    const std::string_view rest = text.substr(p);
    time.spelledOut = rest == "min";
    if (!rest.empty() && rest != "min" && rest != "m") return std::nullopt;
  } else if (separator == ':') {
    if (!takeTwoDigits(text, p, time.minutes)) return std::nullopt;
    if (p < text.size() && text[p] == ':' && !takeTwoDigits(text, ++p, time.seconds)) {
      return std::nullopt;
    }
    if (p < text.size() && text.substr(p) != "h") return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (time.hours > 24 || time.minutes > 59 || time.seconds > 59) return std::nullopt;
  return time;
}

std::string amountOf(int value, const Measure& unit) {
  return cardinalWords(static_cast<uint64_t>(value), unit.gender) + " " +
         (value == 1 ? unit.singular : unit.plural);
}

}  // namespace

size_t readTime(const TokenContext& context, std::string& words) {
  const Readings& readings = context.readings;
  const Measure* hour = findUnit(readings, "h");
  const Measure* minute = findUnit(readings, "min");
  const Measure* second = findUnit(readings, "s");
  const auto time = parseTime(context.at(0).core);
  if (!time || !hour || !minute || !second) return 0;
  const std::string and_ = " " + joiningWord(readings, "e") + " ";
  if (time->minutes <= 0 && time->seconds < 0) {
    words = amountOf(time->hours, *hour);
  } else if (time->seconds >= 0) {
    words = amountOf(time->hours, *hour) + " " + amountOf(time->minutes, *minute) + and_ +
            amountOf(time->seconds, *second);
  } else if (time->spelledOut) {
    words = amountOf(time->hours, *hour) + and_ + amountOf(time->minutes, *minute);
  } else {
    // "14h30" and "14:30" as they are said: "quatorze e trinta".
    words = cardinalWords(static_cast<uint64_t>(time->hours), hour->gender) + and_ +
            cardinalWords(static_cast<uint64_t>(time->minutes));
  }
  return 1;
}

}  // namespace lq::tts
