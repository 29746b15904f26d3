// Speaking diphone notation: tokens are cut into syllables, syllables into
// unit names, and the units are played into the sample buffer.
#include <string>
#include <string_view>

#include "diphone/diphone.h"
#include "diphone/diphone_chars.h"
#include "diphone/diphone_units.h"

namespace lq::diphone {
namespace {

// Characters past 40 are dropped by appendLimited; they do not start another token.
constexpr size_t kMaxToken = 40;
// Only the first 12 characters of a syllable are read, and a unit name, counting its leading "$",
// stops growing at 12.
constexpr size_t kMaxSyllable = 12;

bool isGlide(char c) {
  return c == 'w' || c == 'y';
}
// The notation's vowels are the translation's vowel letters and the glides.
bool isVowel(char c) {
  return isRuleVowel(static_cast<unsigned char>(c)) || isGlide(c);
}

// Upper-case (stressed) letters and 'h' never count as consonants, so they never trigger the
// consonant splits in splitToken.
bool isConsonant(char c) {
  return c >= 'a' && c <= 'z' && !isVowel(c) && c != 'h';
}

bool isNotationMark(char c) {
  return c == '^' || c == '~';
}
bool isStressed(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// The number of silence samples for "_" followed by this mark; -1 means the character is not a
// pause, so nextToken keeps the token.
int punctuationPause(char mark) {
  switch (mark) {
    case '.':
      return 8000;
    case ',':
      return 4000;
    case ';':
      return 6000;
    case ':':
      return 8000;
    default:
      return -1;
  }
}

void appendLimited(std::string& text, char c, size_t limit) {
  if (text.size() < limit) text += c;
}

// These onsets stay in one syllable instead of losing their first letter, so "tchi" is spoken
// whole.
bool startsWithCluster(std::string_view t) {
  for (std::string_view head : {"dj", "nh", "rr", "ks", "tch"}) {
    if (t.substr(0, head.size()) == head) return true;
  }
  return false;
}

// The glide rule: "ay" becomes the vowel's syllable then the diphthong,
// "a~w" the closed vowel then the nasal diphthong.
bool splitGlide(std::string_view t, double factor) {
  // Needs n >= 2, since splitToken handles single characters first. Example "may": "ma" is split
  // at 0.6, then "ay" is spoken; a two-character "ay" falls through and returns false.
  const size_t n = t.size();
  if (!isGlide(t[n - 1])) return false;
  if (isVowel(t[n - 2]) && n > 2) {
    splitToken(t.substr(0, n - 1), 0.6);
    speakSyllable(t.substr(n - 2), factor);
    return true;
  }
  // Example "ma~w": "ma^" is split at 0.6, then "aw~" is spoken; a three-character "a~w" becomes
  // "aw~" directly.
  if (!isNotationMark(t[n - 2])) return false;
  if (n > 3) {
    if (t[n - 2] == '~') {
      splitToken(std::string(t.substr(0, n - 2)) + "^", 0.6);
    } else {
      splitToken(t.substr(0, n - 1), 0.6);
    }
    speakSyllable(std::string{t[n - 3], t[n - 1], t[n - 2]}, factor);
  } else {
    std::string s{t[0]};
    if (n > 2) s += t[2];
    s += t[1];
    speakSyllable(s, factor);
  }
  return true;
}

}  // namespace

// Reads one token starting at readPosition, which persists between calls, and leaves the position
// past the delimiter; a leading "[" also clears fullLength.
std::string nextToken(std::string_view notation) {
  DiphoneState& s = diphoneState();
  size_t& at = s.readPosition;
  std::string token;
  if (at < notation.size() && notation[at] == '[') {
    s.fullLength = false;
    ++at;
  }
  while (at < notation.size() && notation[at] != ' ' && notation[at] != ']') {
    const char c = notation[at++];
    // A slash joins syllables, but once the token holds more than 8 characters it ends the token.
    // The position then stays just past the slash, and the delimiter skip and pause check below
    // are bypassed.
    if (c == '/') {
      if (token.size() > 8) return token;
    } else if (c == '_') {
      appendLimited(token, c, kMaxToken);
      if (at < notation.size()) appendLimited(token, notation[at++], kMaxToken);
    } else if (c == '|') {
      // Replaces everything read so far in this token.
      token = "_TRACO";
    } else {
      appendLimited(token, c, kMaxToken);
    }
  }
  if (at < notation.size()) ++at;  // the blank or "]"
  // A pause token becomes silence, and the empty token returned makes splitToken play nothing.
  if (token.size() == 2 && token[0] == '_' && punctuationPause(token[1]) >= 0) {
    appendSilence(punctuationPause(token[1]));
    token.clear();
  }
  return token;
}

void splitToken(std::string_view t, double factor) {
  const size_t n = t.size();
  if (n == 0) return;
  if (n == 1) return speakSyllable(t, factor);
  if (n >= 3) {
    // Example "tra": "t" is played at factor 1.0, then "ra" is split on.
    if (isConsonant(t[0]) && isConsonant(t[1]) && !startsWithCluster(t)) {
      speakSyllable(t.substr(0, 1), 1.0);
      return splitToken(t.substr(1), factor);
    }
    if (t.substr(n - 2) == "rr") {
      splitToken(t.substr(0, n - 2), factor);
      return speakSyllable("rr", factor);
    }
    if (isConsonant(t[n - 1])) {
      splitToken(t.substr(0, n - 1), factor);
      return splitToken(t.substr(n - 1), factor);
    }
  }
  if (splitGlide(t, factor)) return;
  // "_s" names a recorded unit and keeps its "s"; otherwise "as" plays "a" at 0.7, then "s".
  if (t != "_s" && t[n - 1] == 's') {
    splitToken(t.substr(0, n - 1), 0.7);
    return speakSyllable("s", factor);
  }
  speakSyllable(t, factor);
}

void speakSyllable(std::string_view syllable, double factor) {
  DiphoneState& s = diphoneState();
  const std::string_view syl = syllable.substr(0, kMaxSyllable);
  // Tokens starting with "_" name recorded units by character code: "_b" plays "_98" and "_TRACO"
  // plays "_84". A lone "_" plays nothing.
  if (!syl.empty() && syl[0] == '_') {
    if (syl.size() < 2) return;
    playUnit("_" + std::to_string(static_cast<unsigned char>(syl[1])), s.fullLength, factor);
    return;
  }
  std::string name = "$";
  bool stressed = false;
  for (const char c : syl) {
    // A stressed letter turns fullLength on for the rest of the syllable; it is turned off again
    // only by the syllable that turned it on.
    if (isStressed(c)) s.fullLength = stressed = true;
    // Each mark plays the name built so far plus "CIRC" or "TIL", then starts a new name.
    if (c == '^' || c == '~') {
      playUnit(name + (c == '^' ? "CIRC" : "TIL"), s.fullLength, factor);
      name = "$";
    } else {
      appendLimited(name, c, kMaxSyllable);
    }
  }
  // A name of "$" alone means nothing followed the last mark.
  if (name.size() > 1) playUnit(name, s.fullLength, factor);
  if (stressed) s.fullLength = false;
}

void speakDiphones(std::string_view notation) {
  DiphoneState& s = diphoneState();
  // The buffer has this size only between diphoneStart and diphoneFinish.
  if (s.sampleBuffer.size() != kSampleBufferSize) return;  // not started
  s.fillPosition = kImageHeaderSize;
  s.readPosition = 0;
  s.fullLength = false;
  while (s.readPosition < notation.size()) {
    splitToken(nextToken(notation), 1.0);
    // Checked after each token; on a cut-off the buffered samples are dropped without being
    // flushed.
    if (s.sink && s.sink->speechStopped()) {
      s.fillPosition = kImageHeaderSize;  // cut off: the rest is not spoken
      return;
    }
    // A word pause follows only a token closed by "]" or by a long slash token, and only when text
    // remains: "[ab][cd]" gets one, while "ab cd" and "[ab]" get none.
    if (s.readPosition < notation.size() && s.readPosition > 0 &&
        notation[s.readPosition - 1] != ' ') {
      appendSilence(s.timing.wordPause);
    }
  }
  // The last, partly filled buffer is handed to the sink.
  flushSamples();
}

}  // namespace lq::diphone
