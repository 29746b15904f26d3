#include "sapi/espeak_bridge.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/event_log.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"
#include "sapi/espeak_engine.h"
#include "sapi/text_pieces.h"
#include "sapi/wav_file_writer.h"
#include "sound/wave_out.h"

namespace lq::sapi {
namespace {

constexpr int kNormalWordsPerMinute = 175;
// While text or samples wait, the event loop comes back this often.
constexpr int kPumpMs = 10;
// Below this many buffers in flight the device is about to run dry, and a
// short piece is handed over rather than waiting for a full one.
constexpr int kStarvingBuffers = 2;

class EspeakBridge : public ServerBridge {
 public:
  bool start(int voice, int rate, int pitch, const std::string& outputFile) override;
  void finish() override;
  bool speak(const std::string& text) override;
  bool busy(int mode) override;
  void silence() override;

 private:
  bool chooseVoice(int number, int rate);
  int pump();
  void synthesizeNext();
  bool takeSamples(const int16_t* samples, size_t count);
  void feed();
  void playPiece(size_t count);
  void writeToFile();
  bool keyCuts() const;
  bool stillComing() const { return !pending_.empty() || synthesizing_; }
  size_t queued() const { return samples_.size() - head_; }

  bool started_ = false;
  int hook_ = -1;
  WavFileWriter file_;
  struct Piece {
    std::string utf8;
    // Every piece but the last of a text keeps its sentence pause; the last
    // ends at its last word, so that what comes next is not held up. A file
    // gets every pause.
    bool endPause = true;
  };
  std::deque<Piece> pending_;     // not yet synthesized
  std::vector<int16_t> samples_;  // made but not yet handed over, from head_
  size_t head_ = 0;
  bool synthesizing_ = false;
  bool stopped_ = false;  // the synthesis under way must end
  bool inside_ = false;   // in pump: the loop pumped again from below
};

bool EspeakBridge::start(int voice, int rate, int, const std::string& outputFile) {
  if (started_) finish();
  if (!openEspeak()) return false;
  const bool ready =
      chooseVoice(voice, rate) &&
      (outputFile.empty() || file_.open(toUtf8(outputFile), espeakSampleRate(), 16, 1));
  if (!ready) {
    closeEspeak();
    return false;
  }
  hook_ = events::addPumpHook([this] { return pump(); });
  started_ = true;
  return true;
}

bool EspeakBridge::chooseVoice(int number, int rate) {
  const std::vector<EspeakVoice> voices = espeakVoices();
  if (voices.empty()) return false;
  const VoiceChoice choice =
      chooseEspeakVoice(number, static_cast<int>(voices.size()), brazilianVoice(voices));
  if (!selectEspeakVoice(voices[static_cast<size_t>(choice.index)])) return false;
  setEspeakWordsPerMinute(espeakWordsPerMinute(choice.keepRate ? rate : 0));
  return true;
}

void EspeakBridge::finish() {
  if (!started_) return;
  while (busy(0)) sound::waitMs(kPumpMs);
  silence();
  events::removePumpHook(hook_);
  hook_ = -1;
  if (file_.isOpen() && !file_.close()) sound::messageBeep();
  closeEspeak();
  started_ = false;
}

bool EspeakBridge::speak(const std::string& text) {
  if (!started_) return false;
  for (std::string& piece : cutIntoPieces(toUtf8(text.empty() ? " " : text)))
    pending_.push_back({std::move(piece), true});
  if (!pending_.empty() && !file_.isOpen()) pending_.back().endPause = false;
  if (file_.isOpen()) {
    writeToFile();
  } else {
    pump();  // the first piece starts sounding now
  }
  return true;
}

bool EspeakBridge::busy(int mode) {
  if (!started_) return false;
  return mode == 1 ? stillComing() : stillComing() || queued() > 0;
}

void EspeakBridge::silence() {
  pending_.clear();
  samples_.clear();
  head_ = 0;
  if (synthesizing_) stopped_ = true;
  if (started_ && !file_.isOpen()) sound::stopSound();
}

bool EspeakBridge::keyCuts() const {
  return sound::waveOutOptions().stopOnKey && sound::keyWaiting();
}

int EspeakBridge::pump() {
  if (!stillComing() && queued() == 0) return -1;
  if (inside_) return kPumpMs;
  inside_ = true;
  if (keyCuts()) {
    silence();
  } else {
    feed();
    if (queued() < static_cast<size_t>(espeakSampleRate() / 2) && !pending_.empty())
      synthesizeNext();
    feed();
  }
  inside_ = false;
  return stillComing() || queued() > 0 ? kPumpMs : -1;
}

void EspeakBridge::synthesizeNext() {
  const Piece piece = std::move(pending_.front());
  pending_.pop_front();
  synthesizing_ = true;
  stopped_ = false;
  const bool ok = synthesize(
      piece.utf8, piece.endPause,
      [this](const int16_t* samples, size_t count) { return takeSamples(samples, count); });
  synthesizing_ = false;
  if (stopped_) {
    silence();
  } else if (!ok) {
    sound::messageBeep();
  }
}

bool EspeakBridge::takeSamples(const int16_t* samples, size_t count) {
  if (stopped_) return false;
  samples_.insert(samples_.end(), samples, samples + count);
  feed();
  if (keyCuts()) stopped_ = true;
  return !stopped_;
}

// Hands whole buffers to the sound output while it has room, and a shorter
// one only when the text is all made or the device is about to run dry.
void EspeakBridge::feed() {
  const size_t fullPiece = sound::kBufferSize / sizeof(int16_t);
  while (queued() > 0 && sound::buffersInFlight() < sound::kRingBuffers) {
    if (queued() < fullPiece && stillComing() && sound::buffersInFlight() >= kStarvingBuffers)
      break;
    playPiece(std::min(queued(), fullPiece));
  }
  if (head_ > 0 && head_ * 2 >= samples_.size()) {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

// The server has its own rate: the speed tricks of the suite's own speech
// stay out of its sound.
void EspeakBridge::playPiece(size_t count) {
  sound::WaveOutOptions& options = sound::waveOutOptions();
  const bool rate15 = options.rate15, cutting = options.speechCutting;
  options.rate15 = options.speechCutting = false;
  const int16_t* first = samples_.data() + head_;
  head_ += count;
  logEvent("sound", std::to_string(count * sizeof(int16_t)) + " bytes, " +
                        std::to_string(count * 1000 / static_cast<size_t>(espeakSampleRate())) +
                        " ms");
  sound::playPcm(reinterpret_cast<const uint8_t*>(first), count * sizeof(int16_t),
                 static_cast<uint32_t>(espeakSampleRate()), 1, 16);
  options.rate15 = rate15;
  options.speechCutting = cutting;
}

// A file is written at once, whole; a write refused (a full disk) ends the
// text there, and the beep says so.
void EspeakBridge::writeToFile() {
  bool written = true;
  while (!pending_.empty() && written) {
    const Piece piece = std::move(pending_.front());
    pending_.pop_front();
    const bool synthesized =
        synthesize(piece.utf8, piece.endPause, [this, &written](const int16_t* s, size_t count) {
          written = file_.append(reinterpret_cast<const uint8_t*>(s), count * sizeof(int16_t));
          return written;
        });
    // Kept current piece by piece: a program killed mid-text leaves a
    // valid file of what was made.
    written = written && synthesized && file_.updateHeader();
  }
  pending_.clear();
  if (!file_.updateHeader() || !written) sound::messageBeep();
}

}  // namespace

std::unique_ptr<ServerBridge> makeEspeakBridge() {
  return std::make_unique<EspeakBridge>();
}

int espeakWordsPerMinute(int rate) {
  const double factor = std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
  const int wordsPerMinute = static_cast<int>(std::lround(kNormalWordsPerMinute * factor));
  return std::clamp(wordsPerMinute, 80, 450);
}

VoiceChoice chooseEspeakVoice(int number, int count, int brazilianIndex) {
  if (number == 0 && brazilianIndex >= 0) return {brazilianIndex, true};
  if (number < 1 || number > count) return {0, false};
  return {number - 1, true};
}

}  // namespace lq::sapi
