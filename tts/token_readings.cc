/*
 * Cuts text at blanks into chunks and lets a fixed series of readers turn one or more chunks into
 * spoken words. splitChunks peels leading and trailing punctuation off each piece and keeps the
 * blanks after it. TokenContext gives a reader its chunk and the chunks around it, and readTokens
 * keeps the first reader that uses anything, copying other chunks through as they are. scanNumber
 * and the word helpers below serve the readers for numbers with thousands points and a decimal
 * comma.
 */
#include "tts/token_readings.h"

#include <cstring>

#include "platform/letters.h"
#include "tts/normalise.h"

namespace lq::tts {

namespace {

// Marks that open or close a token without being part of it.
bool isLeadMark(char c) {
  // strchr also finds the terminating NUL of its set, so the test against '\0' keeps a NUL byte
  // from counting as a mark.
  return std::strchr("([\"'", c) != nullptr && c != '\0';
}

bool isTrailMark(char c) {
  return std::strchr(".,;:!?)]\"'", c) != nullptr && c != '\0';
}

// Lead marks are taken first, then trail marks from what is left, so "(ok)." gives lead "(", core
// "ok", trail ")." and a piece made only of marks, such as "'", becomes all lead with an empty
// core.
Chunk chunkOf(std::string_view piece, std::string_view space) {
  size_t begin = 0, end = piece.size();
  while (begin < end && isLeadMark(piece[begin])) ++begin;
  while (end > begin && isTrailMark(piece[end - 1])) --end;
  return {piece.substr(0, begin), piece.substr(begin, end - begin), piece.substr(end), space};
}

const Chunk kNoChunk{};

// "." and three digits, and no fourth digit after them.
bool thousandsGroupAt(std::string_view text, size_t p) {
  if (p + 3 >= text.size() || text[p] != '.') return false;
  for (size_t k = p + 1; k <= p + 3; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  // A fourth digit right after the group means the point is no thousands point: "1.234" matches at
  // the point, "1.2345" does not.
  return p + 4 >= text.size() || text[p + 4] < '0' || text[p + 4] > '9';
}

}  // namespace

bool isBlankOrLineEnd(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigitChar(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool isLowerLetter(unsigned char c) {
  return isPortugueseLetter(c) && lowerLatin1(c) == c;
}

std::vector<Chunk> splitChunks(std::string_view text) {
  std::vector<Chunk> chunks;
  size_t p = 0;
  while (p < text.size()) {
    const size_t start = p;
    while (p < text.size() && !isBlankOrLineEnd(text[p])) ++p;
    const size_t pieceEnd = p;
    while (p < text.size() && isBlankOrLineEnd(text[p])) ++p;
    chunks.push_back(
        chunkOf(text.substr(start, pieceEnd - start), text.substr(pieceEnd, p - pieceEnd)));
  }
  return chunks;
}

const Chunk& TokenContext::at(long offset) const {
  const long i = static_cast<long>(index) + offset;
  // Offsets before the first chunk or past the last give the empty kNoChunk, so a reader can look
  // around without bounds checks, and runsOn is false there.
  return i >= 0 && i < static_cast<long>(chunks.size()) ? chunks[static_cast<size_t>(i)] : kNoChunk;
}

// True when the chunk has a core and no trailing mark and the next chunk has a core and no leading
// mark: "São Paulo" runs on, "São, Paulo" and "São (Paulo)" do not.
bool TokenContext::runsOn(long offset) const {
  const Chunk& chunk = at(offset);
  return !chunk.core.empty() && chunk.trail.empty() && !at(offset + 1).core.empty() &&
         at(offset + 1).lead.empty();
}

std::string readTokens(const Abbreviations& abbreviations, const Readings& readings,
                       std::string_view text) {
  using Reader = size_t (*)(const TokenContext&, std::string&);
  // The order settles ties: a chunk that two readers could take goes to the one listed first.
  static constexpr Reader kReaders[] = {readAddress, readDate,         readTime,
                                        readMoney,   readMeasure,      readTimesSign,
                                        readCounted, readRomanNumeral, readAcronym};
  const std::vector<Chunk> chunks = splitChunks(text);
  std::string out;
  for (size_t i = 0; i < chunks.size();) {
    const TokenContext context{abbreviations, readings, chunks, i};
    std::string words;
    size_t used = 0;
    for (Reader reader : kReaders) {
      words.clear();
      // A chunk made only of marks is never offered to a reader. A reader returns how many chunks
      // it used, 0 for none.
      used = chunks[i].core.empty() ? 0 : reader(context, words);
      if (used > 0) break;
    }
    const Chunk& first = chunks[i];
    if (used == 0) {
      out.append(first.lead).append(first.core).append(first.trail).append(first.space);
      ++i;
      continue;
    }
    const Chunk& last = chunks[i + used - 1];
    // The words, padded with blanks, replace everything from the first chunk's core to the last
    // chunk's core; only the first lead, the last trail and the last blanks are kept.
    out.append(first.lead).append(" " + words + " ").append(last.trail).append(last.space);
    i += used;
  }
  return out;
}

std::optional<NumberToken> scanNumber(std::string_view text) {
  if (text.empty() || !isDigitChar(text[0])) return std::nullopt;
  NumberToken number;
  size_t p = 0, digits = 0;
  auto takeDigit = [&] {
    number.whole = number.whole * 10 + static_cast<uint64_t>(text[p++] - '0');
    ++digits;
  };
  while (p < text.size() && isDigitChar(text[p]) && digits < 16) takeDigit();
  // Thousands points only after a first group of one to three digits.
  const bool grouped = digits <= 3;
  while (grouped && digits <= 12 && thousandsGroupAt(text, p)) {
    ++p;
    for (int k = 0; k < 3; ++k) takeDigit();
  }
  if (digits > 15) return std::nullopt;
  number.wholeText = text.substr(0, p);
  // A comma counts only when a digit follows it: "3,5" gives fraction "5" and length 3, "3," stops
  // at length 1.
  if (p + 1 < text.size() && text[p] == ',' && isDigitChar(text[p + 1])) {
    const size_t start = ++p;
    while (p < text.size() && isDigitChar(text[p])) ++p;
    number.fraction = text.substr(start, p - start);
  }
  number.length = p;
  return number;
}

std::optional<NumberToken> wholeNumber(std::string_view text) {
  auto number = scanNumber(text);
  // Only a number that covers the whole text is accepted: "12" passes, "12kg" does not.
  if (!number || number->length != text.size()) return std::nullopt;
  return number;
}

std::string numberWords(const Readings& readings, const NumberToken& number, Gender gender) {
  std::string words;
  // A whole part of more than one digit with a leading zero, such as "007", is read from its text,
  // since the value would lose the zeros. A lone "0" takes the cardinal route. The fraction is
  // always read from its text, so "3,05" keeps its zero.
  if (number.wholeText.size() > 1 && number.wholeText[0] == '0') {
    size_t pos = 0;
    words = readNumber(number.wholeText, pos);
  } else {
    words = cardinalWords(number.whole, gender);
  }
  if (!number.fraction.empty()) {
    size_t pos = 0;
    words += " " + joiningWord(readings, "v\xEDrgula") + " " + readNumber(number.fraction, pos);
  }
  return words;
}

bool takesSingular(const NumberToken& number) {
  // Singular when the whole part is exactly 1, whatever the fraction ("1,5" too), or when it is 0
  // with a fraction ("0,5"). "0" alone is plural.
  return number.whole == 1 || (number.whole == 0 && !number.fraction.empty());
}

std::string spelled(std::string_view letters) {
  std::string words;
  // Each letter name gets a blank in front, so the result starts with a blank: two letters give "
  // " plus the first name, then " " plus the second.
  for (unsigned char c : letters) words += " " + charName(c);
  return words;
}

}  // namespace lq::tts
