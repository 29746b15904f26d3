// speak: a text cut into pieces, each spoken its own way.
#include <string>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "platform/event_log.h"
#include "platform/ini.h"
#include "speech/number_words.h"
#include "speech/speech.h"
#include "speech/speech_output.h"
#include "speech/speech_server.h"
#include "platform/letters.h"

namespace lq::speech {
namespace {

constexpr size_t kLongestNumber = 6;  // 7 digits or more are spelled
constexpr size_t kLongestLetterRun = 999;

SpeechObserver& observer() {
  static SpeechObserver o;
  return o;
}

bool isLetter(unsigned char c) {
  // Any byte from 128 up counts as a letter, so accented single-byte letters stay inside a word
  // run.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}
bool isLetterRunChar(unsigned char c) {
  return c == ' ' || isLetter(c);
}
bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
// Reading past the end gives 0, so look-ahead needs no bounds check.
unsigned char at(const std::string& text, size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

void blankUnspokenCharacters(std::string& text) {
  // Each listed character other than a blank is replaced by a blank throughout the text.
  const std::string unspoken = ini::iniReadDefault("LOQUAX", "CARACTERESNAOFALAR", "");
  for (char c : unspoken) {
    if (c == ' ') continue;
    for (char& t : text)
      if (t == c) t = ' ';
  }
}

LetterRunSpeaker& letterRunSpeaker() {
  static LetterRunSpeaker speaker;
  return speaker;
}

// Words go to the synthesizer as diphone notation.
void speakLetterRun(std::string_view run) {
  // A speaker set through setLetterRunSpeaker takes the place of the diphone path.
  if (letterRunSpeaker()) {
    letterRunSpeaker()(run);
    return;
  }
  diphone::speakDiphones(diphone::translateToDiphones(run));
}

// The synthesizer takes at most kLongestLetterRun characters at a time. A
// longer run (a long sentence without punctuation) is spoken in parts cut
// at a blank, so that none of it is lost.
void speakLongRun(std::string_view run) {
  while (!run.empty()) {
    size_t n = run.size();
    if (n > kLongestLetterRun) {
      // The cut falls at the last blank within the first 999 characters, and that blank starts the
      // next part; with no blank, or with one only at position 0, a hard cut at 999 is made so the
      // loop always advances.
      const size_t blank = run.rfind(' ', kLongestLetterRun);
      n = blank == std::string_view::npos || blank == 0 ? kLongestLetterRun : blank;
    }
    speakLetterRun(run.substr(0, n));
    run.remove_prefix(n);
    if (run.empty() || speechState().speechStopped) return;
    // The key is left in place for whoever reads it.
    if (speechOutput().keyWaiting()) return stopSpeech();
  }
}

void speakNumber(std::string& text) {
  // The run takes digits and hyphens together, so "12-34" becomes one run and is spelled rather
  // than read as two numbers.
  size_t end = 0;
  while (end < text.size() && (isDigit(at(text, end)) || text[end] == '-')) ++end;
  const std::string run = text.substr(0, end);
  text.erase(0, end);
  // "1234567" has seven digits and is spelled, while "123456" is read in words.
  if (run.find('-') != std::string::npos || run.size() > kLongestNumber) {
    spellText(run);
  } else {
    // The run holds at most six digits and starts with 1 to 9, so stoull cannot overflow and there
    // is no leading zero.
    speakNumberWords(numberToWords(std::stoull(run)), false);
  }
}

void speakLetters(std::string& text) {
  size_t end = 0;
  while (end < text.size() && isLetterRunChar(at(text, end))) ++end;
  const std::string run = text.substr(0, end);
  text.erase(0, end);
  // "www" in any letter case is spelled letter by letter.
  if (upperLatin1(run) == "WWW") {
    spellText(run);
  } else {
    speakLongRun(run);
  }
  // A hyphen joining two words is dropped, so "guarda-chuva" is spoken as two runs with no pause
  // between them.
  if (text.size() >= 2 && text[0] == '-' && isLetter(at(text, 1))) text.erase(0, 1);
}

// r starts with the mark.
void speakPunctuation(const std::string& r) {
  SpeechOutput& out = speechOutput();
  // With a key waiting nothing is done; otherwise speech that is already playing ends first, so
  // the pause falls after it.
  if (out.keyWaiting()) return;
  while (isSpeaking()) out.waitForEvent();
  const SpeechState& s = speechState();
  const bool marks = s.settings.speakPunctuationMarks;
  const unsigned char mark = at(r, 0);
  // A following blank decides between a pause and naming the mark, so the point in "1.5" is named.
  const bool blankFollows = at(r, 1) == ' ';
  if (marks) speakChar(mark);
  switch (mark) {
    case '(':
    case ')':
    case ':':
    case ';':
      // Brackets, colon and semicolon share pause 2, comma and hyphen use pause 1, and the full
      // stop uses pause 0.
      speechPause(s.punctuationPauses[2]);
      break;
    case ',':
    case '-':
      if (blankFollows)
        speechPause(s.punctuationPauses[1]);
      else if (!marks)
        speakChar(mark);
      break;
    case '.':
      if (blankFollows)
        speechPause(s.punctuationPauses[0]);
      else if (!marks)
        speakChar(mark);
      break;
    default:
      break;
  }
}

struct SymbolRun {
  unsigned char last = ' ';
  int repeats = 0;
};

void speakHyphen(const std::string& text) {
  // The next character is looked at only when there are at least three, so a lone "-" before the
  // appended blank counts as punctuation.
  const unsigned char next = text.size() > 2 ? at(text, 1) : ' ';
  if (next == ' ' || next == '-') {
    speakPunctuation(text);
  } else if (isDigit(next)) {
    playMessage("_MENOS");
  } else {
    speakChar('-');
  }
}

void speakSymbol(std::string& text, SymbolRun& run) {
  unsigned char c = at(text, 0);
  if (c == run.last) {
    // From the fifth copy in a row a click replaces the character: "=====" gives four names and
    // one click. Numbers and words in between never reset the run.
    if (++run.repeats > 3) {
      playClick();
      c = ' ';
    }
  } else {
    run.repeats = 0;
    run.last = c;
  }
  // These checks read the text itself, so a hyphen or "://" is still handled after a click has
  // blanked c.
  if (text[0] == '-') {
    speakHyphen(text);
  } else if (text.starts_with("://")) {
    // Only the colon is spelled here; the two slashes are named as ordinary symbols on the next
    // passes.
    spellText(text.substr(0, 1));
  } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';') {
    speakPunctuation(text);
  } else if (c == '\t') {
    playMessage("_FON9");
  } else if (c != ' ' && c != '\r' && c != '\n' && !speechOutput().keyWaiting()) {
    speakChar(c);
  }
  text.erase(0, 1);
}

void speakWithOwnEngines(std::string text) {
  SpeechState& s = speechState();
  // The appended blank makes a final mark count as followed by a blank, so "a." ends in a pause.
  text += ' ';
  SymbolRun run;
  s.speechStopped = false;
  while (!s.speechStopped && !text.empty()) {
    if (speechOutput().keyWaiting()) {
      stopSpeech();
      return;
    }
    // Leading zeros are named one by one, so "007" is zero, zero, seven.
    while (!text.empty() && text[0] == '0') {
      playMessage("_zero");
      text.erase(0, 1);
    }
    if (text.empty()) break;
    const unsigned char c = at(text, 0);
    if (c >= '1' && c <= '9') {
      speakNumber(text);
    } else if (isLetterRunChar(c)) {
      speakLetters(text);
    } else {
      speakSymbol(text, run);
    }
  }
}

}  // namespace

void speak(std::string_view given) {
  SpeechState& s = speechState();
  std::string text(given);
  // A single character is never blanked, so a lone unspoken character is still named.
  if (text.size() > 1) blankUnspokenCharacters(text);
  if (s.collectSpeech && !text.empty()) {
    // In collect mode a blank separates a new word from the held text, while punctuation joins it
    // directly: "a", "b", "." become "a b.".
    if (!s.pendingSpeech.empty() && isLetter(at(text, 0))) s.pendingSpeech += ' ';
    s.pendingSpeech += text;
    return;
  }
  if (text.empty()) {
    // An empty speak flushes the held text; with nothing held it does nothing.
    text = std::move(s.pendingSpeech);
    s.pendingSpeech.clear();
    if (text.empty()) return;
  }
  logEvent("speak", text);
  if (observer()) observer()("speak", text);
  // When the server does not take the text, the local engines speak it.
  if (s.sapiActive && speakThroughServer(text)) return;
  speakWithOwnEngines(std::move(text));
}

void setSpeechObserver(SpeechObserver o) {
  observer() = std::move(o);
}

void setLetterRunSpeaker(LetterRunSpeaker speaker) {
  letterRunSpeaker() = std::move(speaker);
}

}  // namespace lq::speech
