#include "tts/stress.h"

#include <string>

#include "tts/text_file.h"
#include "platform/letters.h"

namespace lq::tts {

namespace {

bool isAccentedVowel(unsigned char c) {
  switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE9:
    case 0xEA:
    case 0xED:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xFA:
      return true;
    default:
      return false;
  }
}

bool isStressVowel(unsigned char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'w' || c == 'y' ||
         c == 0xFC;
}

bool isAEO(unsigned char c) {
  return c == 'a' || c == 'e' || c == 'o';
}
bool isGQ(unsigned char c) {
  return c == 'g' || c == 'q';
}

// One step of the scan from the end of the word. Returns true to stop.
struct Scan {
  int state = 0;
  int candidate = 0;

  bool step(unsigned char c, int pos) {
    switch (state) {
      case 0:
        if (isAEO(c)) return go(pos, 1);
        if (c == 'u') return go(pos, 10);
        if (c == 'i') return go(pos, 20);
        if (c == 's') return keep(0);
        if (c == 'm') return keep(40);
        return keep(30);
      case 1:
        if (c == 'u') return keep(4);
        if (isStressVowel(c)) return stopAt(pos);
        return keep(2);
      case 2:
        if (isAEO(c)) return stopAt(pos);
        if (c == 'i' || c == 'u') return go(pos, 3);
        return keep(2);
      case 3:
        if (isAEO(c)) return stopAt(pos);
        if (c == 'u') return keep(5);
        return true;
      case 4:
        if (isGQ(c)) return go(pos + 2, 2);
        return stopAt(pos + 1);
      case 5:
        return stopAt(isGQ(c) ? pos + 2 : pos + 1);
      case 10:
        if (isAEO(c) || c == 'i') return stopAt(pos);
        return true;
      case 20:
        if (isAEO(c)) return go(pos, 20);
        if (c == 'u') return keep(21);
        return true;
      case 21:
        return stopAt(isGQ(c) ? pos + 2 : pos + 1);
      case 30:
        if (isStressVowel(c)) return stopAt(pos);
        return keep(30);
      case 40:
        if (c == 'i' || c == 'o' || c == 'u') return stopAt(pos);
        if (c == 'a' || c == 'e') return go(pos, 1);
        return keep(0);
    }
    return true;
  }
  bool go(int pos, int next) {
    candidate = pos;
    state = next;
    return false;
  }
  bool keep(int next) {
    state = next;
    return false;
  }
  bool stopAt(int pos) {
    candidate = pos;
    return true;
  }
};

}  // namespace

int findStress(std::string_view word) {
  std::string lower = lowerLatin1(word);
  const int n = static_cast<int>(lower.size());
  bool anyVowel = false;
  for (int i = n; i >= 1; --i) {
    const auto c = static_cast<unsigned char>(lower[i - 1]);
    if (isAccentedVowel(c)) return i;
    anyVowel = anyVowel || isStressVowel(c);
  }
  if (!anyVowel) return 0;
  Scan scan;
  // A plural in "-ns" is the plural of a word in "-m" ("homens", "imagens",
  // "jardins") and keeps its stress: its "n" is read as that "m".
  if (n >= 3 && lower[n - 1] == 's' && lower[n - 2] == 'n') {
    lower[n - 2] = 'm';
  }
  for (int i = n; i >= 1; --i) {
    if (scan.step(static_cast<unsigned char>(lower[i - 1]), i)) break;
  }
  return scan.candidate;
}

}  // namespace lq::tts
