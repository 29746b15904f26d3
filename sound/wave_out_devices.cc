// Choosing the back-end by name, the device list and the device's English
// error texts.
#include <algorithm>
#include <cstdlib>

#include "platform/ini.h"
#include "platform/text_encoding.h"
#include "sound/wave_out.h"

namespace lq::sound {
namespace {

// makeWaveDevice matches this prefix without regard to case; the rest of the name is the capture
// path, kept as written.
constexpr std::string_view kCapturePrefix = "arquivo:";

// Both sides are upper-cased with upperLatin1. A text shorter than the prefix is rejected before
// substr, so it cannot match a cut-down prefix.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         upperLatin1(text.substr(0, prefix.size())) == upperLatin1(prefix);
}

// Only spaces and tabs are stripped, from both ends; an empty or all-blank text gives "". For
// example, " ab\t" gives "ab".
std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The path with suffix put before its extension ("a/out.wav" + "-2" is
// "a/out-2.wav").
std::string withSuffix(const std::string& path, const std::string& suffix) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts as an extension only if it is not the first character and lies in the last path
  // part with at least one character before it. So "/a.b/out", ".hidden" and "/a/.x" take the
  // suffix at their end.
  const bool hasExtension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  const size_t cut = hasExtension ? dot : path.size();
  return path.substr(0, cut) + suffix + path.substr(cut);
}

}  // namespace

// Only whole-byte samples (8, 16, 24 or 32 bits), 1 to 8 channels and 1 to 384000 Hz pass. Every
// back-end's open checks this and returns kWaveBadFormat otherwise.
bool WaveFormat::playable() const {
  const bool wholeBytes =
      bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
  return wholeBytes && channels >= 1 && channels <= 8 && samplesPerSec >= 1 &&
         samplesPerSec <= 384000;
}

// n of 1 or less keeps the path. For example, n = 3 with "/a/out.wav" gives "/a/out-3.wav". The
// capture device passes its file count plus one.
std::string captureFileName(const std::string& path, int n) {
  return n <= 1 ? path : withSuffix(path, "-" + std::to_string(n));
}

// "nulo" and "tempo" match in any case. Every other name without the capture prefix goes to ALSA,
// so an unknown name fails only when it is opened.
std::unique_ptr<WaveDevice> makeWaveDevice(std::string_view name, StreamRole role) {
  if (upperLatin1(name) == "NULO") return makeNullDevice();
  if (upperLatin1(name) == "TEMPO") return makePacedDevice();
  if (startsWithNoCase(name, kCapturePrefix)) {
    // The tone stream writes beside the main file, not into it.
    std::string path(name.substr(kCapturePrefix.size()));
    // The capture device numbers further formats from the tone's path, giving names such as
    // "som-tom-2.wav".
    return makeCaptureDevice(role == StreamRole::kTone ? withSuffix(path, "-tom") : path);
  }
  return makeAlsaDevice(std::string(name));
}

std::string configuredDeviceName() {
  // A variable that is set but empty is ignored, and the ini setting is used instead.
  if (const char* forced = std::getenv("LOQUAX_AUDIO"); forced && *forced) return forced;
  // The setting is trimmed and then converted to UTF-8; with no setting the result is "".
  return toUtf8(trimmed(ini::iniRead("TRADUTOR", "SAIDADEAUDIO")));
}

std::vector<std::string> listOutputDevices() {
  // The two built-in names always hold indices 0 and 1, so ALSA names are numbered from 2. Capture
  // names are never listed, and blank ALSA names are dropped.
  std::vector<std::string> names = {"nulo", "tempo"};
  for (const std::string& name : alsaDeviceNames()) {
    std::string clean = trimmed(name);
    if (!clean.empty()) names.push_back(clean);
  }
  return names;
}

// number is written only when a match is found; otherwise it is left unchanged. The list is
// rebuilt on each call, and with duplicate names the first one wins.
bool findOutputDevice(std::string_view name, int& number) {
  const std::vector<std::string> names = listOutputDevices();
  const std::string wanted = upperLatin1(name);
  for (size_t i = 0; i < names.size(); ++i) {
    if (upperLatin1(names[i]) == wanted) {
      number = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::string waveErrorText(int code) {
  // Any code not listed here, including back-end results such as kWaveUnspecified, gets the
  // default text.
  switch (code) {
    case kWaveOk:
      return "The command was carried out.";
    case kWaveBadDeviceId:
      return "Specified device identifier is out of range.";
    case kWaveAllocated:
      return "Specified resource is already allocated.";
    case kWaveInvalidHandle:
      return "Specified device handle is invalid.";
    case kWaveNoDriver:
      return "No device driver is present.";
    case kWaveNoMemory:
      return "Unable to allocate or lock memory.";
    case kWaveBadFormat:
      return "Attempted to open with an unsupported waveform-audio format.";
    case kWaveStillPlaying:
      return "The data block pointed to by the pwh parameter is still in queue";
    default:
      return "Undefined external error.";
  }
}

}  // namespace lq::sound
