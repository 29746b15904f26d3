// Tokens, pitch patterns and the MBROLA input lines.
#include "tts/prosody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tts/normalise.h"
#include "platform/letters.h"

namespace lq::tts {

// Keys are compared upper-cased by binary search, which needs keyWords sorted by key as
// readKeyWords leaves it. With duplicate keys the first in file order is found, and an unknown
// word gives the empty string.
std::string lookupKeyCode(const Prosody& prosody, std::string_view word) {
  const std::string key = upperLatin1(word);
  const auto& table = prosody.keyWords;
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const KeyWord& k, const std::string& w) { return k.key < w; });
  return it != table.end() && it->key == key ? it->code : "";
}

// A linear scan in which the first entry whose whole name equals the given one wins. Names missing
// from the table last 100 ms.
int phonemeDuration(const Prosody& prosody, std::string_view name) {
  for (const auto& entry : prosody.durations) {
    if (entry.name == name) return entry.ms;
  }
  return 100;
}

// Each token becomes a line "[code]text", and a "[--]" line goes at the start and after every
// token opening with "!", "." or "?". For "de casa..." with the key DE=PR this gives "[--]",
// "[PR]de", "[XX]casa", "[.-].", "[--]".
Lines tokenize(const Prosody& prosody, std::string_view text) {
  Lines tokens{"[--]"};
  size_t p = 0;
  for (;;) {
    while (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size()) break;
    std::string code, token;
    // Two or more dots collapse into one "." token coded ".-". A single dot falls to the next
    // branch and is coded "..".
    if (text[p] == '.' && p + 1 < text.size() && text[p + 1] == '.') {
      code = ".-";
      token = ".";
      while (p < text.size() && text[p] == '.') ++p;
    } else if (!isTextLetter(static_cast<unsigned char>(text[p]))) {
      // Any other non-letter is its own token, coded as that character twice: "," gives "[,,],".
      code = std::string(2, text[p]);
      token = std::string(1, text[p]);
      ++p;
    } else {
      const size_t start = p;
      while (p < text.size() && isTextLetter(static_cast<unsigned char>(text[p]))) ++p;
      token = std::string(text.substr(start, p - start));
      code = lookupKeyCode(prosody, token);
      // Words with no key code get "XX".
      if (code.empty()) code = "XX";
    }
    tokens.push_back("[" + code + "]" + token);
    if (token[0] == '!' || token[0] == '.' || token[0] == '?') tokens.push_back("[--]");
  }
  return tokens;
}

namespace {

// The code of a token line: the two characters after its "[".
std::string tokenCode(const std::string* line) {
  // A missing neighbour, passed as null, gives the empty code, and only an empty rule field
  // matches that.
  return line && line->size() > 1 ? line->substr(1, 2) : "";
}

bool fieldMatches(const std::string& field, const std::string& code) {
  return field.empty() || field == code;
}

}  // namespace

// Each non-empty token line takes the pattern of the first rule, in file order, whose three fields
// match its own code and its neighbours' codes; with no match it gets "555". A leading "?" takes
// the last digit of the previous token's pattern, starting from '5', so "?31" after "552" becomes
// "231". The output text is taken from index 4 on, past "[", a two-character code and "]".
Lines assignPatterns(const Prosody& prosody, const Lines& tokens) {
  std::vector<const std::string*> lines;
  for (const auto& line : tokens) {
    if (!line.empty()) lines.push_back(&line);
  }
  Lines patterns;
  char remembered = '5';
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string previous = tokenCode(i > 0 ? lines[i - 1] : nullptr);
    const std::string current = tokenCode(lines[i]);
    const std::string next = tokenCode(i + 1 < lines.size() ? lines[i + 1] : nullptr);
    std::string pattern = "555";
    for (const PatternRule& rule : prosody.rules) {
      if (fieldMatches(rule.previous, previous) && fieldMatches(rule.current, current) &&
          fieldMatches(rule.next, next)) {
        pattern = rule.pattern;
        break;
      }
    }
    if (pattern[0] == '?') pattern[0] = remembered;
    // This is taken after the "?" is replaced, so each token hands on the final digit it actually
    // ended with.
    remembered = pattern[2];
    patterns.push_back(pattern + "|" + (lines[i]->size() > 4 ? lines[i]->substr(4) : ""));
  }
  return patterns;
}

namespace {

// A product of the factors truncated, kept inside what an int holds.
int scaled(double value) {
  // Zero, negative and NaN products give 0, and anything at or above INT_MAX gives INT_MAX, so the
  // cast cannot overflow. The fraction is dropped.
  if (!(value > 0)) return 0;  // NaN and negatives give nothing
  return value >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : static_cast<int>(value);
}

// A pattern place that is not a digit falls back to level 100.
int levelOf(const Prosody& prosody, char digit) {
  return digit >= '0' && digit <= '9' ? prosody.tabHertz[digit - '0'] : 100;
}

// This is per-word state for makeMbrolaInput. state goes 0 (no phoneme yet), 1 (first pitch point
// placed), 2 (stressed phoneme met), 3 (its pitch point placed). percent scales durations, and
// length is the header line's length after its pattern is cut.
struct WordScan {
  std::string pattern = "555";
  int percent = 100;
  int state = 0;
  size_t length = 0;
  std::string previous = "_";
};

// A bare "_" lasts 100 ms and "_ 250" lasts 250 ms; an unreadable or negative number gives 100.
// Other names such as "_," are looked up in the duration table.
int pauseDuration(const Prosody& prosody, const std::string& line) {
  if (line == "_") return 100;
  if (line.size() > 1 && line[1] == ' ') {
    const auto ms = parseInteger(line.substr(2));
    return ms && *ms >= 0 ? *ms : 100;
  }
  return phonemeDuration(prosody, line);
}

std::string phonemeLine(const Prosody& prosody, std::string line, bool lastOfWord,
                        double durationFactor, double pitchFactor, WordScan& scan,
                        std::string& current) {
  // A stressed phoneme sets 145% for itself and every later phoneme. It stays until a line with
  // the 0xA8 mark or an empty line resets it to 100.
  if (line.starts_with(">")) {
    line.erase(0, 1);
    if (line.starts_with("\xA8")) line.erase(0, 1);
    scan.percent = 145;
    scan.state = 2;
  } else if (line.starts_with("\xA8")) {
    line.erase(0, 1);
    scan.percent = 100;
  }
  int d = 0;
  std::string name = line;
  if (line.starts_with("_")) {
    d = pauseDuration(prosody, line);
    name = "_";
  } else {
    d = phonemeDuration(prosody, name);
    // Before the stress, phonemes of long words are shortened in integer steps: a length over 13
    // keeps 80% and over 9 keeps 90%. So 105 ms becomes 84 or 94.
    if (scan.state < 2) {
      if (scan.length > 13) {
        d = d * 80 / 100;
      } else if (scan.length > 9) {
        d = d * 90 / 100;
      }
    }
  }
  current = name;
  // With d = 100, percent 145 and factor 1.0 this gives 14500 / 100 = 145 ms.
  const int ms = scaled(static_cast<double>(d) * scan.percent * durationFactor) / 100;
  std::string out = name + " " + std::to_string(ms);
  int position = 0;
  char digit = 0;
  // A word gets at most three pitch points. The first phoneme gets 50% with the first digit, the
  // stressed one 80% with the second, and the word's last phoneme after the stress 50% with the
  // third. A stressed first phoneme gets only the 80% point, because state is already 2.
  if (scan.state == 0) {
    position = 50, digit = scan.pattern[0], scan.state = 1;
  } else if (scan.state == 2) {
    position = 80, digit = scan.pattern[1], scan.state = 3;
  } else if (scan.state == 3 && lastOfWord) {
    position = 50, digit = scan.pattern[2];
  }
  if (position) {
    // Level 120 with pitchFactor 1.0 and hertz 230 gives 27600 / 100 = 276 Hz, written for example
    // as "a 145 80 276".
    const int hz = scaled(levelOf(prosody, digit) * pitchFactor * prosody.hertz) / 100;
    out += " " + std::to_string(position) + " " + std::to_string(hz);
  }
  return out;
}

// When the voice lacks the diphone from the previous phoneme to the current one, a 50 ms filler
// goes before the line. It is a pause after r2 if r2-_ exists, else a y if previous-y exists, else
// a pause. The link from that y to the current phoneme is not checked.
void bridge(const DiphoneList& diphones, WordScan& scan, const std::string& current,
            const std::string& line, Lines& out) {
  if (!current.empty() && !hasDiphone(diphones, scan.previous, current)) {
    if (scan.previous == "r2" && hasDiphone(diphones, "r2", "_")) {
      out.push_back("_ 50");
    } else if (hasDiphone(diphones, scan.previous, "y")) {
      out.push_back("y 50");
    } else {
      out.push_back("_ 50");
    }
  }
  // An empty line clears current, so no filler is added at a word break, and previous keeps the
  // last phoneme.
  if (!current.empty() && !line.empty()) scan.previous = current;
}

}  // namespace

// Lines are handled in order. A header ";ppp|..." sets the word's pattern and resets its state, an
// empty line ends the word, and every other line becomes "name ms" plus an optional pitch point.
// Only carry.currentPhoneme outlives the call; the scan starts fresh each time.
Lines makeMbrolaInput(const Prosody& prosody, const DiphoneList& diphones, const Lines& phonemes,
                      double durationFactor, double pitchFactor, MbrolaCarry& carry) {
  Lines out;
  WordScan scan;
  std::string& current = carry.currentPhoneme;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    std::string line = phonemes[i];
    // The last phoneme of a word is the one before an empty line or at the end of the input.
    const bool lastOfWord = i + 1 == phonemes.size() || phonemes[i + 1].empty();
    if (line.starts_with(";") && line.size() > 4 && line[4] == '|') {
      scan.pattern = line.substr(1, 3);
      // This removes the pattern and its "|", so ";555|casa" goes out as ";casa".
      line.erase(1, 4);
      scan.length = line.size();
      scan.state = 0;
    } else if (line.empty()) {
      scan.percent = 100;
      current.clear();
    } else {
      line = phonemeLine(prosody, line, lastOfWord, durationFactor, pitchFactor, scan, current);
    }
    bridge(diphones, scan, current, line, out);
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace lq::tts
