#include "console/video_settings.h"

#include <optional>

#include "platform/ini.h"
#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

constexpr char kVideo[] = "VIDEO";
constexpr size_t kMaxValue = 80;

// A whole decimal number with an optional sign and nothing else around it.
std::optional<int> wholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 1000000) return std::nullopt;  // no setting is that large
  }
  return static_cast<int>(negative ? -value : value);
}

char firstUpper(std::string_view value) {
  const char c = value.front();
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Reads a yes/no key: returns whether its first character (upper-cased) is
// letter; an empty value leaves the setting as it was.
void readFlag(const ProfileReader& reader, std::string_view key, std::string_view fallback,
              char letter, bool& setting, bool whenLetter) {
  const std::string value = reader(kVideo, key, fallback);
  if (value.empty()) return;
  setting = (firstUpper(value) == letter) == whenLetter;
}

void readNumber(const ProfileReader& reader, std::string_view key, std::string_view fallback,
                int& setting) {
  const std::optional<int> n = wholeNumber(trimBlanks(reader(kVideo, key, fallback)));
  if (n) setting = *n;
}

int brailleModeFrom(std::string_view value) {
  if (value.empty()) return 0;
  const int mode = static_cast<unsigned char>(value.front()) & 3;
  return mode == 3 ? 1 : mode;
}

}  // namespace

std::string readProfileString(std::string_view section, std::string_view key,
                              std::string_view fallback) {
  const ini::IniText* file = ini::loadedIniFile(ini::suiteDataDir() + "/Loquax.ini");
  if (!file) return std::string(fallback);
  std::optional<std::string> value = file->get(section, key);
  if (!value) return std::string(fallback);
  if (value->size() > kMaxValue) value->resize(kMaxValue);
  return *value;
}

void parseColorMap(std::string_view value, ColorMap& map) {
  // Each entry is cut at the comma's place in the untrimmed rest, but taken
  // from the trimmed rest: "0, 1" therefore reads "1," as its second entry,
  // which is not a number and ends the list.
  std::string rest = std::string(value) + ",";
  for (int entry = 0; entry < 16; ++entry) {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) return;
    const std::string_view trimmed = trimBlanks(rest);
    const std::optional<int> n = wholeNumber(trimmed.substr(0, comma));
    if (!n) return;
    map[entry] = static_cast<uint8_t>(*n);
    rest.erase(0, comma + 1);
  }
}

VideoSettings applyVideoSettings(const ProfileReader& reader) {
  VideoSettings s;
  parseColorMap(reader(kVideo, "TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), s.colorMap);
  readFlag(reader, "CORESFIXAS", "N", 'S', s.colorsFixed, true);
  readFlag(reader, "CURSORLEGADO", "S", 'N', s.underlineCaret, false);
  readFlag(reader, "LENTO", "N", 'S', s.smoothScroll, true);
  readNumber(reader, "CORFUNDO", "0", s.background);
  readNumber(reader, "CORLETRA", "15", s.foreground);
  s.brailleMode = brailleModeFrom(reader("BRAILLE", "MODO", "0"));
  s.fontFace = reader(kVideo, "FONTE", "Lucida Console");
  readNumber(reader, "LARGURALETRA", "", s.letterWidth);
  readNumber(reader, "ALTURALETRA", "", s.letterHeight);
  readFlag(reader, "CANTOTELA", "SIM", 'S', s.maximized, false);
  readFlag(reader, "JANELA", "N", 'S', s.window, true);
  return s;
}

int defaultLetterWidth(int workAreaWidth) {
  return workAreaWidth * 13 / 1024;
}
int defaultLetterHeight(int workAreaHeight) {
  return workAreaHeight * 28 / 734;
}

}  // namespace lq::console
