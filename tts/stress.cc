#include "tts/stress.h"

#include <string>

#include "platform/letters.h"

namespace lq::tts {

namespace {

// Acute and circumflex mark the stressed vowel outright. The tilde marks a
// nasal vowel and only stresses it when no acute or circumflex stands
// elsewhere in the word ("órfão", "bênção", "órgão"). The grave accent
// marks a contraction ("àquela"), never stress.
bool isStressMark(unsigned char c) {
  switch (c) {
    case 0xE1:  // á
    case 0xE2:  // â
    case 0xE9:  // é
    case 0xEA:  // ê
    case 0xED:  // í
    case 0xF3:  // ó
    case 0xF4:  // ô
    case 0xFA:  // ú
      return true;
    default:
      return false;
  }
}
bool isTilde(unsigned char c) {
  return c == 0xE3 || c == 0xF5;  // ã õ
}

bool isStressVowel(unsigned char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'w' || c == 'y' ||
         c == 0xFC;
}

// The letters a row of the stress table answers to. The hiatus i looks at the
// letters around it as well.
enum class Letters { kAEO, kAE, kU, kI, kIU, kIOU, kS, kM, kGQ, kVowel, kHiatusI, kAny };

unsigned char letterAt(std::string_view word, int i) {
  return i >= 0 && i < static_cast<int>(word.size()) ? static_cast<unsigned char>(word[i]) : 0;
}

// An "i" after a vowel and before "nh", or before an m, n, r, l or z that
// closes its syllable, is a vowel of its own in hiatus: "ra-i-nha",
// "mo-i-nho", "a-in-da", "Co-im-bra", "sa-ir-mos".
bool isHiatusI(std::string_view word, int i) {
  if (letterAt(word, i) != 'i' || !isStressVowel(letterAt(word, i - 1))) return false;
  const unsigned char next = letterAt(word, i + 1);
  const unsigned char after = letterAt(word, i + 2);
  if (next == 'n' && after == 'h') return true;
  // A doubled letter ("bairro") is one consonant that opens the next syllable.
  const bool closesSyllable = after != 0 && !isStressVowel(after) && after != 'h' && after != next;
  return closesSyllable &&
         std::string_view("mnrlz").find(static_cast<char>(next)) != std::string_view::npos;
}

bool answers(Letters letters, std::string_view word, int i) {
  const unsigned char c = letterAt(word, i);
  switch (letters) {
    case Letters::kAEO:
      return c == 'a' || c == 'e' || c == 'o';
    case Letters::kAE:
      return c == 'a' || c == 'e';
    case Letters::kU:
      return c == 'u';
    case Letters::kI:
      return c == 'i';
    case Letters::kIU:
      return c == 'i' || c == 'u';
    case Letters::kIOU:
      return c == 'i' || c == 'o' || c == 'u';
    case Letters::kS:
      return c == 's';
    case Letters::kM:
      return c == 'm';
    case Letters::kGQ:
      return c == 'g' || c == 'q';
    case Letters::kVowel:
      return isStressVowel(c);
    case Letters::kHiatusI:
      return isHiatusI(word, i);
    case Letters::kAny:
      return true;
  }
  return false;
}

// What a row does with the candidate: keeps it, or moves it to the letter
// (or one or two letters to its right, past a "u" read after "g"/"q").
enum class Candidate { kKeep, kHere, kNext, kSecondNext };
constexpr int kStop = -1;

struct StressRow {
  int state;
  Letters letters;
  Candidate candidate;
  int next;  // a state, or kStop
};

// The scan from the end of the word. Within a state the first row whose
// letters answer wins. State 0 reads the last letter; 1 and 2 look for the
// vowel before a final a/e/o; 3 closes a diphthong or a "gu"/"qu"; 10 and
// 20 follow a final u or i; 30 a final consonant; 40 a final m.
constexpr StressRow kStressTable[] = {
    {0, Letters::kAEO, Candidate::kHere, 1},
    {0, Letters::kU, Candidate::kHere, 10},
    {0, Letters::kI, Candidate::kHere, 20},
    {0, Letters::kS, Candidate::kKeep, 0},  // a final s is skipped
    {0, Letters::kM, Candidate::kKeep, 40},
    {0, Letters::kAny, Candidate::kKeep, 30},
    {1, Letters::kU, Candidate::kKeep, 4},
    // An "i" between a vowel and the final vowel is a glide: "maio",
    // "feio", "cheio" are stressed on the vowel before it, "guia" and
    // "Maria" on the i itself (state 3 tells them apart).
    {1, Letters::kI, Candidate::kHere, 3},
    {1, Letters::kVowel, Candidate::kHere, kStop},
    {1, Letters::kAny, Candidate::kKeep, 2},
    {2, Letters::kAEO, Candidate::kHere, kStop},
    {2, Letters::kHiatusI, Candidate::kHere, kStop},
    {2, Letters::kIU, Candidate::kHere, 3},
    {2, Letters::kAny, Candidate::kKeep, 2},
    {3, Letters::kAEO, Candidate::kHere, kStop},
    {3, Letters::kU, Candidate::kKeep, 5},
    {3, Letters::kAny, Candidate::kKeep, kStop},
    {4, Letters::kGQ, Candidate::kSecondNext, 2},
    {4, Letters::kAny, Candidate::kNext, kStop},
    {5, Letters::kGQ, Candidate::kSecondNext, kStop},
    {5, Letters::kAny, Candidate::kNext, kStop},
    {10, Letters::kAEO, Candidate::kHere, kStop},
    {10, Letters::kI, Candidate::kHere, kStop},
    {10, Letters::kAny, Candidate::kKeep, kStop},
    // The vowel just before a final i carries the stress of the diphthong
    // ("pai", "reais", "ideais"); a vowel further left does not.
    {20, Letters::kAEO, Candidate::kHere, kStop},
    {20, Letters::kU, Candidate::kKeep, 21},
    {20, Letters::kAny, Candidate::kKeep, kStop},
    {21, Letters::kGQ, Candidate::kSecondNext, kStop},
    {21, Letters::kAny, Candidate::kNext, kStop},
    {30, Letters::kVowel, Candidate::kHere, kStop},
    {30, Letters::kAny, Candidate::kKeep, 30},
    {40, Letters::kIOU, Candidate::kHere, kStop},
    {40, Letters::kAE, Candidate::kHere, 1},
    {40, Letters::kAny, Candidate::kKeep, 0},
};

const StressRow* rowFor(int state, std::string_view word, int i) {
  for (const StressRow& row : kStressTable) {
    if (row.state == state && answers(row.letters, word, i)) return &row;
  }
  return nullptr;
}

int movedCandidate(Candidate how, int position, int candidate) {
  switch (how) {
    case Candidate::kKeep:
      return candidate;
    case Candidate::kHere:
      return position;
    case Candidate::kNext:
      return position + 1;
    case Candidate::kSecondNext:
      return position + 2;
  }
  return candidate;
}

// The groups of vowel letters after the one at 0-based index i and the
// vowels joined to it ("ão", "ãe", "õe").
int vowelGroupsAfter(std::string_view lower, int i) {
  const int n = static_cast<int>(lower.size());
  int k = i + 1;
  while (k < n && isStressVowel(static_cast<unsigned char>(lower[k]))) ++k;
  int groups = 0;
  for (bool inGroup = false; k < n; ++k) {
    const bool vowel = isStressVowel(static_cast<unsigned char>(lower[k]));
    if (vowel && !inGroup) ++groups;
    inGroup = vowel;
  }
  return groups;
}

// 1-based position of the written accent that decides the stress, 0 for none.
// A tilde further back than the second-to-last syllable belongs to the word
// a suffix was put on ("cãozinho", "romãzeira"); the suffix has the stress.
int markedStress(std::string_view lower) {
  int tilde = 0;
  for (int i = static_cast<int>(lower.size()); i >= 1; --i) {
    const auto c = static_cast<unsigned char>(lower[i - 1]);
    if (isStressMark(c)) return i;
    if (tilde == 0 && isTilde(c) && vowelGroupsAfter(lower, i - 1) <= 1) tilde = i;
  }
  return tilde;
}

}  // namespace

int findStress(std::string_view word) {
  std::string lower = lowerLatin1(word);
  if (const int marked = markedStress(lower)) return marked;
  bool anyVowel = false;
  for (char c : lower) anyVowel = anyVowel || isStressVowel(static_cast<unsigned char>(c));
  if (!anyVowel) return 0;
  const int n = static_cast<int>(lower.size());
  // A plural in "-ns" is the plural of a word in "-m" ("homens", "imagens",
  // "jardins") and keeps its stress: its "n" is read as that "m".
  if (n >= 3 && lower[n - 1] == 's' && lower[n - 2] == 'n') lower[n - 2] = 'm';
  int state = 0;
  int candidate = 0;
  for (int i = n; i >= 1; --i) {
    const StressRow* row = rowFor(state, lower, i - 1);
    if (!row) break;
    candidate = movedCandidate(row->candidate, i, candidate);
    if (row->next == kStop) break;
    state = row->next;
  }
  return candidate;
}

}  // namespace lq::tts
