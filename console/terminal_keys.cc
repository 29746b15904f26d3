/*
 * Turns the bytes a terminal sends into key, mouse, wheel, focus and paste events.
 * TerminalKeyDecoder::feed appends bytes to buffer_ and calls decodeOne until the buffer is empty
 * or a call returns 0, which means the decoder is waiting for more bytes. decodeOne chooses a
 * path: paste text, skipping an overlong sequence, plain bytes and UTF-8 (decodePlain), CSI and
 * SS3 sequences (controlSequence, mouseReport, tildeKey, letterKey) or Escape taken as Alt.
 * buffer_, inPaste_, pasted_ and skippingNoise_ persist between calls, so a sequence split across
 * reads decodes as if it came whole. expire() ends the wait: held bytes are taken as they stand,
 * and an open paste is closed.
 */
#include "console/terminal_keys.h"

#include <cstdint>

#include "platform/text_encoding.h"

namespace lq::console {
namespace {

constexpr char kEsc = 0x1b;
// Counted from the Escape byte: once a run of parameter bytes reaches this index, the sequence is
// treated as noise and skipped up to its final byte.
constexpr size_t kLongestSequence = 64;  // anything longer is noise
// One wheel notch, given as the 120 units Windows uses per wheel step; the sign gives the
// direction.
constexpr int kWheelStep = 120;
// What a terminal in bracketed-paste mode puts around a pasted text.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// The character defaults to -1 because named keys such as arrows and F-keys type nothing.
TerminalInput keyInput(int vk, unsigned modifiers, int character = -1) {
  TerminalInput in;
  in.virtualKey = vk;
  in.modifiers = modifiers;
  // A key pressed with Alt types nothing: the console takes it as a key.
  in.character = (modifiers & kAltDown) ? -1 : character;
  return in;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
unsigned modifiersFromParameter(int parameter) {
  // A parameter of 0 or 1 means no modifiers, and callers pass 1 when the parameter is absent. For
  // example, 5 gives bits 4, which is Ctrl; 6 gives bits 5, which is Shift+Ctrl. Meta (8) is
  // folded into Alt.
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  unsigned m = 0;
  if (bits & 1) m |= kShiftDown;
  if (bits & (2 | 8)) m |= kAltDown;
  if (bits & 4) m |= kCtrlDown;
  return m;
}

// A typed byte (Windows-1252) with the modifiers held.
TerminalInput characterInput(uint8_t c, unsigned modifiers) {
  // Punctuation and non-ASCII bytes keep virtual key 0. A lowercase letter maps to its uppercase
  // virtual key and types uppercase only if a report says Shift is held. An uppercase byte implies
  // Shift.
  int vk = 0;
  if (c >= 'a' && c <= 'z') {
    vk = c - 32;
    if (modifiers & kShiftDown) c -= 32;
  } else if (c >= 'A' && c <= 'Z') {
    vk = c;
    modifiers |= kShiftDown;
  } else if ((c >= '0' && c <= '9') || c == ' ') {
    vk = c;
  }
  int character = c;
  // Ctrl with a letter types the control code. For example, 'a' with Ctrl gives vk 65 and
  // character 65-65+1 = 1. keyInput still clears the character if Alt is held.
  if ((modifiers & kCtrlDown) && vk >= 'A' && vk <= 'Z') character = vk - 'A' + 1;
  return keyInput(vk, modifiers, character);
}

TerminalInput namedKey(int vk, unsigned modifiers) {
  return keyInput(vk, modifiers);
}

// A key given by its code (modifyOtherKeys and CSI u reports).
bool codedKey(int code, unsigned modifiers, std::vector<TerminalInput>& out) {
  // Return, Backspace (sent as 8 or as DEL 127), Tab and Escape get their Windows characters. The
  // return value reports whether anything was added, and the callers shown do not check it.
  switch (code) {
    case 13:
      out.push_back(keyInput(kVkReturn, modifiers, 13));
      return true;
    case 8:
    case 127:
      out.push_back(keyInput(kVkBack, modifiers, 8));
      return true;
    case 9:
      out.push_back(keyInput(kVkTab, modifiers, 9));
      return true;
    case 27:
      out.push_back(keyInput(kVkEscape, modifiers, 27));
      return true;
    default:
      break;
  }
  if (code >= 32 && code < 127) {
    out.push_back(characterInput(static_cast<uint8_t>(code), modifiers));
    return true;
  }
  // A code below 0x800 is encoded as two UTF-8 bytes and converted to Windows-1252. For example,
  // 231 gives 0xC0|3 = 0xC3 and 0x80|0x27 = 0xA7. Codes 127 to 159 fall through to false.
  if (code >= 160 && code < 0x110000) {
    std::string utf8;
    if (code < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      return false;  // no Windows-1252 letter lies beyond U+07FF but the few below
    }
    out.push_back(characterInput(static_cast<uint8_t>(fromUtf8(utf8)[0]), modifiers));
    return true;
  }
  return false;
}

// Splits parameters on ';'. Because the result starts with one 0, an empty string gives {0} and
// n[0] is always valid. "27;5;13" gives {27,5,13}. Digits after ':' are ignored until the next
// ';'. Once a value reaches 100000, further digits are dropped, so the value stays at most 999999
// and cannot overflow.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> result{0};
  bool inSub = false;  // after ":" within one parameter
  for (char c : parameters) {
    if (c == ';') {
      result.push_back(0);
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub && result.back() < 100000) {
      result.back() = result.back() * 10 + (c - '0');
    }
  }
  return result;
}

// 1/7 and 4/8 are the two numberings terminals use for Home and End. The F-key numbers skip 16 and
// 22: 15 gives F1+4, 21 gives F1+5+4, and 24 gives F1+10+1. A result of 0 means the number is not
// a known key, and the caller then adds nothing.
int tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kVkHome;
    case 2:
      return kVkInsert;
    case 3:
      return kVkDelete;
    case 4:
    case 8:
      return kVkEnd;
    case 5:
      return kVkPrior;
    case 6:
      return kVkNext;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kVkF1 + (number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kVkF1 + 5 + (number - 17);
    case 23:
    case 24:
      return kVkF1 + 10 + (number - 23);
    default:
      return 0;
  }
}

// This is the final byte of ESC [ x or ESC O x: arrows, Home and End, and P to S as F1 to F4.
int letterKey(char final) {
  switch (final) {
    case 'A':
      return kVkUp;
    case 'B':
      return kVkDown;
    case 'C':
      return kVkRight;
    case 'D':
      return kVkLeft;
    case 'H':
      return kVkHome;
    case 'F':
      return kVkEnd;
    case 'P':
      return kVkF1;
    case 'Q':
      return kVkF1 + 1;
    case 'R':
      return kVkF1 + 2;
    case 'S':
      return kVkF1 + 3;
    default:
      return 0;
  }
}

// Handles SGR mouse reports of the form "<b;column;row", with M for a press and m for a release.
// In b, bits 4/8/16 are modifiers, 32 is motion and 64 is the wheel. The low two bits give the
// button, in the order left, middle, right. So "<1" is the middle button, "<65" scrolls down
// (-120), and "<66" scrolls sideways and is dropped.
void mouseReport(std::string_view parameters, char final, std::vector<TerminalInput>& out) {
  const std::vector<int> n = numbers(parameters.substr(1));  // after "<"
  if (n.size() < 3 || final != 'M') return;                  // releases do nothing
  const int b = n[0];
  if (b & 32) return;  // motion
  TerminalInput in;
  in.column = n[1];
  in.row = n[2];
  if (b & 4) in.modifiers |= kShiftDown;
  if (b & 8) in.modifiers |= kAltDown;
  if (b & 16) in.modifiers |= kCtrlDown;
  if (b & 64) {
    if ((b & 3) > 1) return;  // sideways
    in.kind = TerminalInput::Kind::wheel;
    in.wheelDelta = (b & 3) == 0 ? kWheelStep : -kWheelStep;
  } else {
    static constexpr MouseButton kButtons[] = {MouseButton::left, MouseButton::middle,
                                               MouseButton::right};
    if ((b & 3) == 3) return;
    in.kind = TerminalInput::Kind::mouseButton;
    in.button = kButtons[b & 3];
  }
  out.push_back(in);
}

void controlSequence(std::string_view parameters, char final, std::vector<TerminalInput>& out) {
  // Only mouse reports begin with '<'; every other form goes through numbers().
  if (!parameters.empty() && parameters.front() == '<') return mouseReport(parameters, final, out);
  const std::vector<int> n = numbers(parameters);
  // The modifier is the second number. For example, "1;5C" is Ctrl+Right.
  const unsigned modifiers = modifiersFromParameter(n.size() > 1 ? n[1] : 1);
  if (final == '~') {
    // 27;modifier;code~ is the modifyOtherKeys form. For example, "27;6;65~" is Shift+Ctrl with
    // code 65, which types 1.
    if (n[0] == 27 && n.size() > 2) {
      codedKey(n[2], modifiersFromParameter(n[1]), out);
    } else if (const int vk = tildeKey(n[0])) {
      out.push_back(namedKey(vk, modifiers));
    }
  } else if (final == 'u') {
    codedKey(n[0], modifiers, out);
  } else if (final == 'Z') {
    // Back-tab is always reported as Shift+Tab, whatever parameters it carries.
    out.push_back(keyInput(kVkTab, kShiftDown, 9));
  } else if ((final == 'I' || final == 'O') && parameters.empty()) {
    TerminalInput in;
    in.kind = final == 'I' ? TerminalInput::Kind::focusIn : TerminalInput::Kind::focusOut;
    out.push_back(in);
  } else if (const int vk = letterKey(final)) {
    out.push_back(namedKey(vk, modifiers));
  }
}

// Bytes 0x80 to 0xC1 and 0xF5 and above cannot start a UTF-8 character.
size_t utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;  // not a lead byte: taken alone, and made "?"
}

// One key that does not start with Escape. 0 when more bytes are needed.
size_t decodePlain(std::string_view s, bool final, std::vector<TerminalInput>& out) {
  const auto c = static_cast<uint8_t>(s[0]);
  if (c < 0x80) {
    if (c == 0x00) return 1;  // Ctrl+Space or Ctrl+@: nothing a window would type
    // LF is read as Ctrl+Return and BS as Ctrl+Backspace, while DEL is plain Backspace. 0x01 to
    // 0x1A are Ctrl+letter (for example, 0x03 is Ctrl+C). 0x1C to 0x1F are Ctrl with no key. Tab
    // and CR are tested before the letter range because they lie inside it.
    if (c == 0x08)
      out.push_back(keyInput(kVkBack, kCtrlDown, 8));
    else if (c == 0x09)
      out.push_back(keyInput(kVkTab, 0, 9));
    else if (c == 0x0A)
      out.push_back(keyInput(kVkReturn, kCtrlDown, 13));
    else if (c == 0x0D)
      out.push_back(keyInput(kVkReturn, 0, 13));
    else if (c == 0x7F)
      out.push_back(keyInput(kVkBack, 0, 8));
    else if (c <= 0x1A)
      out.push_back(keyInput('A' + c - 1, kCtrlDown, c));
    else if (c < 0x20)
      out.push_back(keyInput(0, kCtrlDown, c));
    else
      out.push_back(characterInput(c, 0));
    return 1;
  }
  const size_t length = utf8Length(c);
  // An incomplete UTF-8 character waits for the next read. When final is set, the bytes present
  // are converted as they are.
  if (length > s.size() && !final) return 0;
  const size_t used = std::min(length, s.size());
  const std::string cp1252 = fromUtf8(s.substr(0, used));
  // Anything that does not give exactly one Windows-1252 byte is typed as '?'. Examples are a CJK
  // character and a lone 0xFF.
  const uint8_t typed = cp1252.size() == 1 ? static_cast<uint8_t>(cp1252[0]) : '?';
  out.push_back(characterInput(typed, 0));
  return used;
}

}  // namespace

// The rest of an overlong sequence: its parameter bytes and final byte.
size_t TerminalKeyDecoder::skipNoise(std::string_view s) {
  // If the whole buffer is parameter bytes, noise mode stays on and all of them are consumed. A
  // final byte is consumed and ends noise mode. Any other byte ends noise mode without being
  // consumed.
  size_t i = 0;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
  if (i == s.size()) return i;
  skippingNoise_ = false;
  return s[i] >= 0x40 && s[i] <= 0x7E ? i + 1 : i;
}

// Inside a paste every byte is text up to the end marker; a tail that may
// be the start of the marker waits for the next bytes.
size_t TerminalKeyDecoder::decodePasted(std::string_view s, bool final,
                                        std::vector<TerminalInput>& out) {
  const size_t end = s.find(kPasteEnd);
  size_t taken = end;
  if (end == std::string_view::npos) {
    // Without the marker, the last 5 bytes (the marker's length minus one) are held back, because
    // they may be the start of a marker split by a read. For example, "abc\x1b[20" gives taken =
    // 8-5 = 3.
    taken = final ? s.size() : s.size() - std::min(s.size(), kPasteEnd.size() - 1);
    if (taken == 0) return 0;
  }
  // pasted_ never exceeds kMaxPaste, so the subtraction cannot wrap. Bytes past the limit are
  // consumed but discarded.
  pasted_.append(s.substr(0, std::min(taken, kMaxPaste - pasted_.size())));
  if (end == std::string_view::npos) return taken;
  TerminalInput in;
  in.kind = TerminalInput::Kind::paste;
  // The text is converted only once the paste is complete, so a UTF-8 character cut between reads
  // is converted whole.
  in.text = lineToWindows1252(pasted_);
  out.push_back(std::move(in));
  pasted_.clear();
  inPaste_ = false;
  return end + kPasteEnd.size();
}

// The order matters. Inside a paste, even Escape is text. The paste start marker must be tested
// before CSI parsing, which would otherwise drop it as unknown tilde key 200.
size_t TerminalKeyDecoder::decodeOne(std::vector<TerminalInput>& out, bool final) {
  const std::string_view s = buffer_;
  if (inPaste_) return decodePasted(s, final, out);
  if (skippingNoise_) return skipNoise(s);
  if (s.starts_with(kPasteStart)) {
    inPaste_ = true;
    return kPasteStart.size();
  }
  if (s[0] != kEsc) return decodePlain(s, final, out);
  // A lone Escape may begin a sequence, so it becomes the Escape key only when expire() passes
  // final.
  if (s.size() == 1) {
    if (!final) return 0;
    out.push_back(keyInput(kVkEscape, 0, 27));
    return 1;
  }
  // Only the first Escape is consumed; the second starts a new decode.
  if (s[1] == kEsc) {
    out.push_back(keyInput(kVkEscape, 0, 27));
    return 1;
  }
  // CSI and SS3 are scanned the same way: parameter bytes 0x20 to 0x3F, then one final byte 0x40
  // to 0x7E.
  if (s[1] == '[' || s[1] == 'O') {
    size_t i = 2;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
    // The prefix is dropped, and the byte that broke it is decoded next on its own.
    if (i < s.size() && (s[i] < 0x40 || s[i] > 0x7E)) return i;  // broken: dropped
    if (i < s.size() && i < kLongestSequence) {
      if (s[1] == '[' && i == 2 && s[i] == '[') {  // the Linux console's F1-F5
        // This waits for the letter after ESC [ [. A letter past E consumes 4 bytes and produces
        // nothing.
        if (s.size() < 4) return final ? s.size() : 0;
        if (s[3] >= 'A' && s[3] <= 'E') out.push_back(namedKey(kVkF1 + (s[3] - 'A'), 0));
        return 4;
      }
      controlSequence(s.substr(2, i - 2), s[i], out);
      return i + 1;
    }
    if (i >= kLongestSequence) {  // noise: dropped up to its final byte, in this read or later
      if (i < s.size()) return i + 1;
      skippingNoise_ = true;
      return i;
    }
    if (!final) return 0;
    // When final is set, a bare ESC [ or ESC O is Alt with '[' or 'O'. ESC [ gives vk 0, and ESC O
    // gives vk 'O' with Shift.
    if (s.size() > 2) return s.size();  // a cut-off sequence: dropped
    out.push_back(characterInput(static_cast<uint8_t>(s[1]), kAltDown));
    return 2;
  }
  // Any other byte after Escape is Alt plus that key. For example, ESC a gives vk 'A' with Alt.
  // The character is cleared because modifiers added here bypass keyInput's Alt rule.
  std::vector<TerminalInput> alone;
  const size_t used = decodePlain(s.substr(1), final, alone);
  // The rest is an incomplete UTF-8 character, so the Escape waits along with it.
  if (used == 0) return 0;
  for (TerminalInput& in : alone) {
    in.modifiers |= kAltDown;
    in.character = -1;
    out.push_back(in);
  }
  return used + 1;
}

std::vector<TerminalInput> TerminalKeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
  std::vector<TerminalInput> out;
  while (!buffer_.empty()) {
    // A return of 0 leaves the held bytes in buffer_ for the next feed.
    const size_t used = decodeOne(out, false);
    if (used == 0) break;
    buffer_.erase(0, used);
  }
  return out;
}

std::vector<TerminalInput> TerminalKeyDecoder::expire() {
  std::vector<TerminalInput> out;
  while (!buffer_.empty()) buffer_.erase(0, decodeOne(out, true));
  // Passing the marker itself makes find() return 0, so whatever was gathered is emitted as the
  // paste.
  if (inPaste_) decodePasted(kPasteEnd, true, out);
  skippingNoise_ = false;  // a pause ends the noise too
  return out;
}

}  // namespace lq::console
