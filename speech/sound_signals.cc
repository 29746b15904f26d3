// The small sounds every program uses: characters, named messages, the
// click, the beep, pauses and telephone tones.
#include <string>

#include "wav/wav_header.h"
#include "platform/event_log.h"
#include "platform/event_loop.h"
#include "speech/speech.h"
#include "speech/speech_output.h"
#include "speech/speech_server.h"
#include "platform/letters.h"

namespace lq::speech {
namespace {

// Posted to the event loop each time speech is stopped.
constexpr int kSpeechStoppedMessage = 1123;
// Pauses are slept in 50 ms steps so a key can cut them short; a remainder under one step is
// dropped, so 120 ms sleeps twice and 40 ms not at all.
constexpr int kPauseStep = 50;

void playFile(const std::string& path) {
  logEvent("file", path);
  speechOutput().playFile(path);
}

void waitWhileSpeaking() {
  while (isSpeaking()) speechOutput().waitForEvent();
}

std::vector<uint8_t> monoImage(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> image(wav::kHeaderSize + samples.size());
  // 11025 Hz, 8-bit, one channel: each byte is one unsigned sample, with 128 as the midpoint.
  wav::buildWavHeader(image.data(), 11025, 8, 1, static_cast<int32_t>(samples.size()));
  std::copy(samples.begin(), samples.end(), image.begin() + wav::kHeaderSize);
  return image;
}

}  // namespace

void speakChar(unsigned char c) {
  waitSapiPending();
  // Control characters are skipped, except 0 and 12, which have files of their own.
  if ((c >= 1 && c <= 11) || (c >= 13 && c <= 31)) return;
  const std::string& folder = speechState().diphoneLettersDir;
  const std::string path = folder + "_" + std::to_string(c) + ".wav";
  playFile(speechOutput().fileExists(path) ? path : folder + "_unknown.wav");
}

void playMessage(std::string_view name) {
  waitSapiPending();
  const SpeechState& s = speechState();
  // Names that start with "_" come from the letters folder, all others from the program's own
  // sound folder.
  const std::string& folder = name.starts_with("_") ? s.lettersDir : s.programSoundDir;
  playFile(folder + std::string(name) + ".wav");
}

void spellText(std::string_view text) {
  for (char c : text) {
    // Spelling stops at a waiting key without taking it.
    if (speechOutput().keyWaiting()) return;
    if (c == '\t') {
      playMessage("_FON9");
    } else {
      speakChar(static_cast<unsigned char>(c));
    }
  }
}

bool isSpeaking() {
  // A waiting key stops speech as a side effect, so every wait loop built on this returns as soon
  // as the user types.
  if (speechOutput().keyWaiting()) {
    stopSpeech();
    return false;
  }
  const bool sounding = speechOutput().soundBusy();
  // While the speech server is active, its busy state counts as well.
  return speechState().sapiActive ? sounding || serverBusy(0) : sounding;
}

void stopSpeech() {
  logEvent("stop");
  speechOutput().stopSound();
  SpeechState& s = speechState();
  s.speechStopped = true;
  if (s.sapiActive && (serverBusy(0) || s.sapiType == 3)) serverSilence();
  events::postMessage(kSpeechStoppedMessage);
}

void waitSapiPending() {
  SpeechState& s = speechState();
  // Every local sound calls this first, so speech marked pending finishes before the next sound
  // starts; clearing the flag makes later calls return at once.
  if (!s.sapiPending) return;
  waitWhileSpeaking();
  s.sapiPending = false;
}

void playWaveImage(const std::vector<uint8_t>& image) {
  waitSapiPending();
  logEvent("memory", std::to_string(image.size()) + " bytes");
  speechOutput().playImage(image);
  // Blocks until the image has played or a key has stopped it.
  waitWhileSpeaking();
}

void playClick() {
  waitSapiPending();
  SpeechOutput& out = speechOutput();
  // Cutting is turned off for the click, and the caller's setting is put back afterwards.
  const bool cutting = out.speechCutting();
  out.setSpeechCutting(false);
  playWaveImage(monoImage(speechState().clickSamples));
  out.setSpeechCutting(cutting);
}

void playBeep() {
  waitSapiPending();
  // Keys typed earlier are taken and discarded; otherwise isSpeaking would see them and stop the
  // beep at once.
  SpeechOutput& out = speechOutput();
  while (out.keyWaiting()) out.takeKey();
  static constexpr uint8_t kWave[8] = {128, 112, 96, 80, 64, 80, 96, 112};
  // The length comes from beepStep: a step of 1 gives 512 samples, a step of 2 gives 256.
  std::vector<uint8_t> samples(static_cast<size_t>(512 / speechState().settings.beepStep));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = kWave[i % 8];
  // The last sample is the midpoint, so the sound stops without a step.
  samples.back() = 128;
  playWaveImage(monoImage(samples));
}

void speechPause(int ms) {
  for (int step = 0; step < ms / kPauseStep; ++step) {
    if (speechOutput().keyWaiting()) return;
    speechOutput().sleepMs(kPauseStep);
  }
}

void playDtmf(std::string_view text) {
  SpeechOutput& out = speechOutput();
  // Rate 15 is off for the tones and restored afterwards.
  const bool rate15 = out.rate15();
  out.setRate15(false);
  for (char c : upperLatin1(text)) {
    if ((c >= '0' && c <= '9') || c == '#' || c == '*') {
      // "*" maps to the file letter X; each tone is waited out and followed by 100 ms, while a
      // comma gives a one-second gap.
      playFile(speechState().diphoneLettersDir + "dtmf_" + (c == '*' ? 'X' : c) + ".wav");
      waitWhileSpeaking();
      out.sleepMs(100);
    } else if (c == ',') {
      out.sleepMs(1000);
    }
  }
  out.setRate15(rate15);
}

}  // namespace lq::speech
