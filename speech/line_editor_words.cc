// Word moves, deleting a word, hearing the word under the cursor and
// finding the link under it.
#include <algorithm>
#include <string>
#include <string_view>

#include "speech/line_editor_internal.h"
#include "speech/speech.h"
#include "platform/letters.h"

namespace lq::speech::editor {
namespace {

// The end marker that stands after the line while a word move looks for
// the next word.
constexpr char kNoMoreWords = '@';
constexpr std::string_view kLinkPunctuation = "\"(*-.<=>[_{";

unsigned char at(const std::string& text, int index) {
  return static_cast<unsigned char>(text[static_cast<size_t>(index)]);
}

// Only consonants: a run like "BCD" is spelled, a syllable is spoken.
bool onlyConsonants(const std::string& word) {
  static constexpr std::string_view kConsonants = "BCDFGHJKLMNPQRSTVXZ";
  const std::string upper = upperLatin1(word);
  return std::all_of(upper.begin(), upper.end(),
                     [](char c) { return kConsonants.find(c) != std::string_view::npos; });
}

int runEnd(const std::string& line, int from, bool (*inRun)(unsigned char)) {
  int i = from;
  while (i < static_cast<int>(line.size()) && inRun(at(line, i))) ++i;
  return i;
}

}  // namespace

void wordRight(FieldEdit& f) {
  const std::string text = f.line + " " + kNoMoreWords;
  const int marker = static_cast<int>(text.size()) - 1;
  int i = std::min(f.pos - 1, marker - 1);  // 0-based
  if (isDigit(at(text, i))) {
    while (isDigit(at(text, i))) ++i;
  } else {
    ++i;
    while (i < marker && isLetter(at(text, i))) ++i;
  }
  while (i < marker && at(text, i) == ' ') ++i;
  if (i == marker) {
    f.pos = lastNonBlank(f.line) + 1;
    playBeep();
  } else {
    f.pos = i + 1;
    playClick();
  }
}

void wordLeft(FieldEdit& f) {
  // Index 0 of text is the marker; line position p is text index p.
  const std::string text = std::string(1, kNoMoreWords) + f.line;
  int i = std::min(f.pos - 1, static_cast<int>(f.line.size()));
  while (i > 0 && at(text, i) == ' ') --i;
  if (i == 0) {
    f.pos = 1;
    playBeep();
    return;
  }
  if (isDigit(at(text, i))) {
    while (i > 0 && isDigit(at(text, i))) --i;
  } else if (isLetter(at(text, i))) {
    while (i > 0 && isLetter(at(text, i))) --i;
  } else {
    --i;  // a sign is a word of its own, as for word right
  }
  f.pos = i + 1;
  playClick();
}

void deleteWord(FieldEdit& f) {
  if (f.pos > 1 && charAt(f, f.pos - 1) != ' ') wordLeft(f);
  const int a = f.pos;
  wordRight(f);
  const int b = f.pos;
  wordLeft(f);
  f.pos = a;
  for (int i = 0; i < b - a; ++i) deleteAt(f, i == 0, true);
}

void speakWordAtCursor(FieldEdit& f) {
  int i = f.pos - 1;  // 0-based; the line's end stands for the sentinel
  const int size = static_cast<int>(f.line.size());
  while (i < size && at(f.line, i) == ' ') ++i;
  if (i >= size) {
    playBeep();
    return;
  }
  const unsigned char c = at(f.line, i);
  int end = i + 1;
  if (isDigit(c) || c == '-') {
    end = runEnd(f.line, i + 1, isDigit);
    speak(f.line.substr(static_cast<size_t>(i), static_cast<size_t>(end - i)));
  } else if (isLetter(c)) {
    end = runEnd(f.line, i, isLetter);
    const std::string word = f.line.substr(static_cast<size_t>(i), static_cast<size_t>(end - i));
    onlyConsonants(word) ? spellText(word) : speak(word);
  } else {
    spellText(std::string(1, static_cast<char>(c)));
  }
  f.pos = end + 1;
}

std::string linkAtCursor(const FieldEdit& f) {
  const int size = static_cast<int>(f.line.size());
  int first = std::min(f.pos - 1, size);
  int end = first;
  while (first > 0 && at(f.line, first - 1) != ' ') --first;
  while (end < size && at(f.line, end) != ' ') ++end;
  std::string word = f.line.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
  const size_t from = word.find_first_not_of(kLinkPunctuation);
  if (from == std::string::npos) return {};
  const size_t to = word.find_last_not_of(kLinkPunctuation);
  return word.substr(from, to - from + 1);
}

}  // namespace lq::speech::editor
