// The line editor's selection and its use of the clipboard.
#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "speech/line_editor_internal.h"
#include "speech/speech.h"

namespace lq::speech::editor {

bool hasSelection(const FieldEdit& f) {
  // An unset end is 0, so either end at 0 or both ends equal means nothing is selected.
  return f.selStart > 0 && f.selEnd > 0 && f.selStart != f.selEnd;
}

void clearSelection(FieldEdit& f) {
  f.selStart = 0;
  f.selEnd = 0;
}

void orderSelection(FieldEdit& f) {
  if (f.selEnd < f.selStart) std::swap(f.selStart, f.selEnd);
}

void deleteSelection(FieldEdit& f) {
  if (!f.editable) return;
  orderSelection(f);
  // Deleting at the smaller end repeatedly removes the whole range, since each deletion shifts the
  // rest left; a selection from 3 to 6 takes three deletions, each announced and spoken.
  f.pos = f.selStart;
  if (speechState().settings.speakAll) playMessage("_DEL");
  // An end past maxLen is cut to maxLen + 1, so the count never exceeds the characters in the
  // line.
  const int count = std::min(f.selEnd, f.maxLen + 1) - f.selStart;
  for (int i = 0; i < count; ++i) deleteAt(f, true, true);
  f.selEnd = f.selStart;
}

void copyToClipboard(FieldEdit& f) {
  if (!hasSelection(f)) {
    // Without a selection the whole trimmed line is copied, ending in CR LF.
    console::copyTextToClipboard(trimmedLine(f) + "\r\n");
    return;
  }
  orderSelection(f);
  const int end = std::min(f.selEnd, f.maxLen + 1);
  console::copyTextToClipboard(
      f.line.substr(static_cast<size_t>(f.selStart - 1), static_cast<size_t>(end - f.selStart)));
}

namespace {

// The clipboard's first line, at most maxLen characters of it.
std::string clipboardLine(int maxLen) {
  // One extra zero byte keeps the text terminated however much the clipboard holds; the text stops
  // at its first CR or LF.
  std::vector<char> buffer(static_cast<size_t>(maxLen) + 1, '\0');
  console::pasteTextFromClipboard(buffer.data(), buffer.size());
  std::string text(buffer.data());
  const size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string::npos) text.resize(lineEnd);
  return text;
}

}  // namespace

void pasteFromClipboard(FieldEdit& f) {
  const std::string text = clipboardLine(f.maxLen);
  // On the first key of the edit, with that setting on, the pasted text replaces the whole
  // proposed line, announced by two clicks.
  if (f.firstKey && speechState().settings.clearOnFirstKey) {
    playClick();
    playClick();
    f.line.assign(static_cast<size_t>(f.maxLen), ' ');
  }
  orderSelection(f);
  // A selection is replaced by the text; without one, an empty selection at pos makes it a plain
  // insertion.
  if (hasSelection(f)) {
    f.pos = f.selStart;
  } else {
    f.selStart = f.selEnd = f.pos;
  }
  const auto before = static_cast<size_t>(std::min(f.selStart - 1, f.maxLen));
  const auto after = static_cast<size_t>(std::min(f.selEnd - 1, f.maxLen));
  // Example: a line holding "abcdef", pos 3, no selection, text "XY" gives "abXYcdef"; the resize
  // drops whatever passes maxLen.
  std::string line = f.line.substr(0, before) + text + f.line.substr(after);
  line.resize(static_cast<size_t>(f.maxLen), ' ');
  f.line = std::move(line);
  // The pasted text becomes the selection, so a following delete or copy acts on it.
  f.selEnd = f.selStart + static_cast<int>(text.size());
}

}  // namespace lq::speech::editor
