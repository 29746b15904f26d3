#include "tools/espeak_render.h"

#include <espeak-ng/speak_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/fd_io.h"

namespace lq::sounds {
namespace {

// Collects the samples of one synthesis; user_data points at the target.
int collectSamples(short* wav, int count, espeak_EVENT* events) {
  auto* out = events ? static_cast<std::vector<int16_t>*>(events->user_data) : nullptr;
  if (out == nullptr || wav == nullptr) return 0;
  out->insert(out->end(), wav, wav + count);
  return 0;
}

bool synthesize(const std::string& text, std::vector<int16_t>& out) {
  const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8 | espeakPHONEMES, nullptr, &out);
  return result == EE_OK && espeak_Synchronize() == EE_OK;
}

// The child's side: synthesize, send the samples, and leave without running
// the parent's exit handlers.
[[noreturn]] void renderInChild(const std::string& text, int fd) {
  std::vector<int16_t> samples;
  const bool ok =
      synthesize(text, samples) && writeFully(fd, reinterpret_cast<const uint8_t*>(samples.data()),
                                              samples.size() * sizeof(int16_t));
  _exit(ok ? 0 : 1);
}

}  // namespace

bool startEspeak(const EspeakSettings& settings, int& sampleRate, std::string& error) {
  sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (sampleRate <= 0) {
    error = "espeak-ng did not start (is espeak-ng-data installed?)";
    return false;
  }
  espeak_SetSynthCallback(collectSamples);
  if (espeak_SetVoiceByName(settings.voice.c_str()) != EE_OK) {
    error = "espeak-ng has no voice \"" + settings.voice + "\"";
    espeak_Terminate();
    return false;
  }
  espeak_SetParameter(espeakRATE, settings.wordsPerMinute, 0);
  espeak_SetParameter(espeakPITCH, settings.pitch, 0);
  espeak_SetParameter(espeakRANGE, settings.pitchRange, 0);
  return true;
}

// espeak-ng carries state from one text to the next (its pitch flutter runs
// on), so texts rendered in turn would each depend on every one before it.
// Each text is therefore rendered by a child forked from the synthesizer as
// it stood after start-up: the same words always give the same samples.
bool renderSpeech(std::string_view words, Samples& out) {
  out.clear();
  const std::string text(words);  // espeak-ng wants a terminating zero
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    renderInChild(text, fds[1]);
  }
  close(fds[1]);
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  ssize_t n = 0;
  while (child > 0 && ((n = read(fds[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  close(fds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, &bytes[i], sizeof sample);  // in the machine's own order
    out.push_back(static_cast<float>(sample) / 32768.0f);
  }
  return true;
}

void setEspeakRate(int wordsPerMinute) {
  espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
}

void finishEspeak() {
  espeak_Terminate();
}

}  // namespace lq::sounds
