// The context symbols of the rule file. Each symbol tests the word at p and
// moves p on; a failed test fails the rule.
#include "diphone/diphone_context.h"

#include "diphone/diphone_chars.h"

namespace lq::diphone {
namespace {

// Positions are 1-based and at() returns byte 0 outside 1..size, so the edges 0 and size + 1 read
// as 0, which no character class accepts.
struct Word {
  std::string_view w;
  long size() const { return static_cast<long>(w.size()); }
  bool inside(long p) const { return p >= 1 && p <= size(); }
  unsigned char at(long p) const { return inside(p) ? static_cast<unsigned char>(w[p - 1]) : 0; }
};

// Used only by "]": the letters a and o in either case.
bool isAo(unsigned char c) {
  return c == 'a' || c == 'o' || c == 'A' || c == 'O';
}
bool isVowelOrMark(unsigned char c) {
  return isRuleVowel(c) || isMark(c);
}

// "#": one or more vowels or marks, stepping in direction dir.
bool vowelRun(const Word& w, long& p, int dir) {
  // At least one vowel or mark is needed; the loop leaves p on the first byte past the run. In
  // "casa", a rightward "#" from p = 2 ('a') stops at p = 3 ('s').
  if (!w.inside(p) || !isVowelOrMark(w.at(p))) return false;
  while (w.inside(p) && isVowelOrMark(w.at(p))) p += dir;
  return true;
}

// The word's byte passes through upperAscii before the comparison, so a lower-case word can match
// the upper-case symbols of a rule, as the "(QU)E" case with "queque" in the tests shows.
bool literal(const Word& w, long& p, unsigned char symbol, int dir) {
  if (!w.inside(p) || upperAscii(w.at(p)) != symbol) return false;
  p += dir;
  return true;
}

// Walks leftwards, and p ends on the byte before whatever the symbol consumed.
bool leftSymbol(const Word& w, long& p, unsigned char symbol) {
  const unsigned char c = w.at(p);
  switch (symbol) {
    case '#':
      return vowelRun(w, p, -1);
    case '%':
      // "%" tests for a word edge and does not move p.
      return p == 0 || p == w.size() + 1;
    case ']':
      if (!w.inside(p)) return false;
      // Takes an a or o, or a mark with an a or o before it and skips both. In "o'sos", p = 2 (the
      // apostrophe) sees 'o' at 1, and p becomes 0.
      if (isAo(c)) return p -= 1, true;
      if (isMark(c) && isAo(w.at(p - 1))) return p -= 2, true;
      return false;
    case '_':
      // The word start also satisfies "_" without moving, so "_(S)" turns the first s of "sas"
      // into z.
      if (p == 0) return true;
      if (!w.inside(p)) return false;
      if (isRuleVowel(c)) return p -= 1, true;
      if (isMark(c) && isRuleVowel(w.at(p - 1))) return p -= 2, true;
      return false;
    case '|':
      // Only lower-case n, r or s match here: the byte is compared as it stands.
      if (w.inside(p) && (c == 'n' || c == 'r' || c == 's')) return p -= 1, true;
      return false;
    default:
      return literal(w, p, symbol, -1);
  }
}

// Walks rightwards from the byte after the centre.
bool rightSymbol(const Word& w, long& p, unsigned char symbol) {
  const unsigned char c = w.at(p);
  switch (symbol) {
    case '#':
      return vowelRun(w, p, 1);
    case '%':
      return p == 0 || p == w.size() + 1;
    case '&':
      if (w.inside(p) && (c == 'l' || c == 'm' || c == 'n' || c == 'r' || c == 'z')) {
        return p += 1, true;
      }
      return false;
    case '*':
      // "*" consumes nothing: a consonant other than r or l, so "acto" matches and "acro" does
      // not.
      return w.inside(p) && isRuleConsonant(c) && lowerAscii(c) != 'r' && lowerAscii(c) != 'l';
    case '+':
      if (!w.inside(p) || !isFrontVowel(c)) return false;
      // A following mark is skipped as well. In "ce'a", p = 2 ('e') sees the apostrophe at 3 and
      // moves to 4, where the "A" of "(C)+A" matches.
      p += isMark(w.at(p + 1)) ? 2 : 1;
      return true;
    case '[':
      // Also true past the end, without moving p, so "(N)[" takes "an" and "ant" but not "anh".
      return p > w.size() || (w.inside(p) && isRuleConsonant(c) && lowerAscii(c) != 'h');
    case '\\':
      // An optional s, so this never fails: "bolo" and "bolos" both reach the "%" after it.
      if (w.inside(p) && c == 's') p += 1;
      return true;
    default:
      return literal(w, p, symbol, 1);
  }
}

}  // namespace

// The symbols are taken from last to first, because the one nearest the centre is tested first.
bool matchLeft(std::string_view word, std::string_view left, long p) {
  const Word w{word};
  for (size_t i = left.size(); i-- > 0;) {
    if (!leftSymbol(w, p, static_cast<unsigned char>(left[i]))) return false;
  }
  return true;
}

// The symbols are taken in order, each starting where the previous one left p.
bool matchRight(std::string_view word, std::string_view right, long p) {
  const Word w{word};
  for (const char symbol : right) {
    if (!rightSymbol(w, p, static_cast<unsigned char>(symbol))) return false;
  }
  return true;
}

}  // namespace lq::diphone
