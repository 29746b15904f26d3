// E-mail and web addresses, part by part: "fulano@gmail.com" is "fulano
// arroba gê meil ponto com".
#include "platform/letters.h"
#include "tts/normalise.h"
#include "tts/token_readings.h"

namespace lq::tts {

namespace {

bool isAddress(std::string_view text) {
  const size_t at = text.find('@');
  if (at != std::string_view::npos) return at > 0 && at + 1 < text.size();
  const std::string lower = lowerLatin1(text);
  return lower.starts_with("www.") || lower.starts_with("http://") || lower.starts_with("https://");
}

// A run of letters: listed, said as a word when its letters make syllables,
// spelled otherwise ("br").
std::string labelWords(const Readings& readings, std::string_view label) {
  std::string listed = addressPart(readings, label);
  if (!listed.empty()) return listed;
  if (isSayable(readings, upperLatin1(label))) return lowerLatin1(label);
  return spelled(label);
}

std::string signWords(const Readings& readings, unsigned char sign) {
  const std::string listed = addressPart(readings, std::string(1, static_cast<char>(sign)));
  return listed.empty() ? charName(sign) : listed;
}

}  // namespace

size_t readAddress(const TokenContext& context, std::string& words) {
  const std::string_view core = context.at(0).core;
  if (!isAddress(core)) return 0;
  words.clear();
  size_t p = 0;
  while (p < core.size()) {
    const size_t start = p;
    const auto c = static_cast<unsigned char>(core[p]);
    if (isTextLetter(c)) {
      while (p < core.size() && isTextLetter(static_cast<unsigned char>(core[p]))) ++p;
      words += " " + labelWords(context.readings, core.substr(start, p - start));
    } else if (isDigitChar(c)) {
      while (p < core.size() && isDigitChar(core[p])) ++p;
      size_t pos = 0;
      words += " " + readNumber(core.substr(start, p - start), pos);
    } else {
      words += " " + signWords(context.readings, c);
      ++p;
    }
  }
  return 1;
}

}  // namespace lq::tts
