// Stress marking of words written without accents: the stressed vowel is
// found by scanning from the end with a small state machine, and upper-cased.
#include "diphone/diphone_chars.h"
#include "diphone/diphone_rules.h"

namespace lq::diphone {
namespace {

bool isAeo(unsigned char c) {
  return c == 'a' || c == 'e' || c == 'o';
}
bool isIu(unsigned char c) {
  return c == 'i' || c == 'u';
}

struct Scan {
  std::string& w;  // 1-based positions through at()
  unsigned char at(long p) const {
    return (p >= 1 && p <= static_cast<long>(w.size())) ? static_cast<unsigned char>(w[p - 1]) : 0;
  }
  void upper(long p) {
    if (p >= 1 && p <= static_cast<long>(w.size())) w[p - 1] = static_cast<char>(upperAscii(at(p)));
  }
  bool afterGuQu(long p) const { return at(p) == 'u' && (at(p - 1) == 'g' || at(p - 1) == 'q'); }
};

// The row of state 8 that looks past the glide: "ainda", "rainha".
bool closedAfterGlide(const Scan& s, long p) {
  const unsigned char coda = s.at(p + 2);
  const unsigned char next = s.at(p + 3);
  if (coda != 'l' && coda != 'm' && coda != 'n' && coda != 'r' && coda != 'z') return false;
  if (coda == 'n' && next == 'h') return true;
  return isRuleConsonant(next) && next != 'h' && next != 'H';
}

// One step of the scan; returns the next state, or -1 once a vowel is marked.
int step(Scan& s, int state, long p) {
  const unsigned char c = s.at(p);
  switch (state) {
    case 0:
      if (isAeo(c)) return 5;
      if (isIu(c)) return 3;
      if (c == 'l' || c == 'n' || c == 'r' || c == 'x' || c == 'z') return 1;
      if (c == 'm') return 2;
      if (c == 's') return 4;
      return 0;
    case 1:
      if (isRuleVowel(c)) return s.upper(p), -1;
      return 1;
    case 2:
      if (c == 'a' || c == 'e') return 5;
      if (isIu(c)) return 3;
      if (c == 'o') return s.upper(p), -1;
      return 2;
    case 3:
      if (isRuleConsonant(c) || s.afterGuQu(p)) return s.upper(p + 1), -1;
      return s.upper(p), -1;
    case 4:
      if (isAeo(c)) return 5;
      if (isIu(c)) return 3;
      return 4;
    case 5:
      if (isAeo(c)) return s.upper(p), -1;
      if (isIu(c)) return 8;
      return 5;
    default:  // 8: the vowel to the right was an i or u
      if (isRuleConsonant(c) || s.afterGuQu(p) || closedAfterGlide(s, p)) {
        return s.upper(p + 1), -1;
      }
      return s.upper(p), -1;
  }
}

}  // namespace

void markStress(std::string& word, bool hasMarks, int vowelCount) {
  if (hasMarks || vowelCount == 0 || word.empty()) return;
  if (vowelCount == 1 && word.back() != 'l') return;
  Scan scan{word};
  int state = 0;
  long p = static_cast<long>(word.size());
  for (; p >= 1 && state >= 0; --p) state = step(scan, state, p);
  // The scan passed the start right after an i or u that opens the word
  // ("isso", "uva"): that vowel is the one before the ending, so it carries
  // the stress, as it would after a consonant.
  if (state == 8) scan.upper(1);
}

}  // namespace lq::diphone
