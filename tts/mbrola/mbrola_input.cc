// The input side of libmbrola.so: lines written in pieces, the phone
// objects, and what the voice tells about itself.
#include <set>
#include <string>

#include "tts/mbrola/input_line.h"
#include "tts/mbrola/mbrola_api.h"
#include "tts/mbrola/mbrola_state.h"

// Wraps a Phone so the C side holds an opaque pointer, made by init_Phone and freed by
// close_Phone.
struct MbrPhone {
  lq::mbrola::Phone phone;
};

namespace lq::mbrola {
namespace {

// One whole line, without its line end. Returns 0 or an error number.
int takeLine(LibraryState& s, std::string_view line) {
  // A CR just before the LF is removed so CR LF input works; any other CR is a blank to the
  // parser.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ParsedLine parsed = parseInputLine(line);
  std::string error;
  switch (parsed.kind) {
    case LineKind::kNothing:
      return 0;
    // Only the synthesizer is flushed; its sound reaches the output queue on the next read.
    case LineKind::kFlush:
      s.synthesizer->flush();
      return 0;
    case LineKind::kError:
      return fail(MBR_ERROR_INPUT, parsed.error + " in line \"" + std::string(line) + "\"");
    case LineKind::kPhone:
      // append fills error when it fails, and that text becomes lastErrorStr_MBR.
      if (!s.synthesizer->append(parsed.phone, error)) return fail(MBR_ERROR_DIPHONE, error);
      return 0;
  }
  return 0;
}

}  // namespace
}  // namespace lq::mbrola

using namespace lq::mbrola;

// Splits the text at each '\n'. The part after the last '\n' waits in partialLine for the next
// call, so "a 8" and then "0\n" make the line "a 80". Each completed line is handed to takeLine
// even after an earlier one fails. The last error number is returned; with no error, the whole
// length is returned.
int write_MBR(const char* text) {
  LibraryState& s = libraryState();
  if (!s.synthesizer) return fail(MBR_ERROR_NOT_READY, "no voice loaded");
  if (!text) return fail(MBR_ERROR_ARGUMENT, "no text");
  const std::string_view input(text);
  int result = 0;
  size_t start = 0;
  while (start < input.size()) {
    const size_t end = input.find('\n', start);
    const std::string_view piece =
        input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!s.discardingLine) s.partialLine.append(piece);
    // The length is checked after appending, so a line over MBR_MAX_LINE is dropped at once. The
    // rest of it, in this call or in later ones, is skipped up to the next '\n'. Later pieces find
    // partialLine empty and do not report the error again.
    if (s.partialLine.size() > MBR_MAX_LINE) {
      s.partialLine.clear();
      s.discardingLine = true;
      result = fail(MBR_ERROR_LINE_LENGTH, "input line longer than 1024 characters");
    }
    if (end == std::string_view::npos) break;
    // The '\n' that ends an over-long line only leaves the discarding mode; nothing is parsed.
    if (!s.discardingLine) {
      const int lineResult = takeLine(s, s.partialLine);
      if (lineResult < 0) result = lineResult;
    }
    s.partialLine.clear();
    s.discardingLine = false;
    start = end + 1;
  }
  return result < 0 ? result : static_cast<int>(input.size());
}

// Index 0 describes the voice. Index 1 joins, with blanks, each distinct phoneme name found on
// either side of a diphone, sorted in std::set byte order. Other indexes return 0 and record no
// error.
int getDatabaseInfo_MBR(char* buffer, int length, int index) {
  const LibraryState& s = libraryState();
  if (!s.voice) return fail(MBR_ERROR_NOT_READY, "no voice loaded");
  std::string text;
  if (index == 0) {
    text = s.voicePath + ": " + std::to_string(s.voice->diphones.size()) + " diphones, " +
           std::to_string(s.voice->sampleRate) + " Hz, pitch " + std::to_string(s.voice->pitch) +
           " Hz, voice format " + std::to_string(kVoiceVersion);
  } else if (index == 1) {
    std::set<std::string> names;
    for (const Diphone& d : s.voice->diphones) names.insert({d.left, d.right});
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
  } else {
    return 0;
  }
  return copyOut(text, buffer, length);
}

MbrPhone* init_Phone(const char* name, float milliseconds) {
  // A null name or a duration outside 0 to kMaxPhoneMilliseconds, NaN included, gives null and
  // records no error.
  if (!name || !(milliseconds >= 0 && milliseconds <= kMaxPhoneMilliseconds)) return nullptr;
  auto* phone = new MbrPhone;
  phone->phone.name = name;
  phone->phone.milliseconds = milliseconds;
  return phone;
}

// Clears only the pitch targets; the name and duration stay.
void reset_Phone(MbrPhone* phone) {
  if (phone) phone->phone.pitch.clear();
}

void close_Phone(MbrPhone* phone) {
  delete phone;
}

// Returns the new number of targets, so the first one gives 1; targets are kept in call order.
int appendf0_Phone(MbrPhone* phone, float position, float hertz) {
  if (!phone || !(position >= 0 && position <= 100) || !(hertz >= kMinPitch && hertz <= kMaxPitch))
    return fail(MBR_ERROR_ARGUMENT, "bad pitch target");
  phone->phone.pitch.push_back({position, hertz});
  return static_cast<int>(phone->phone.pitch.size());
}
