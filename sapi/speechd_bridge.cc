#include "sapi/speechd_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <map>
#include <set>

#include "platform/event_loop.h"
#include "platform/text_encoding.h"
#include "sapi/speechd_connection.h"
#include "sound/wave_out.h"

namespace lq::sapi {
namespace {

// busy waits this long at most for a notification.
constexpr int kBusyWaitMs = 20;
// A text said while another is in flight waits this long first.
constexpr int kInFlightPauseMs = 20;
constexpr int kNormalWordsPerMinute = 175;
constexpr int kNormalHertz = 120;
constexpr const char* kLanguage = "pt-BR";
// A service that has not begun a text this long after it was said, or not
// ended it this long plus the time it takes at the slowest rate, without a
// word in between, is taken as lost (it cannot open its sound device, for
// one): the user must not be left in silence.
using Clock = std::chrono::steady_clock;
constexpr auto kStalled = std::chrono::seconds(3);
constexpr auto kSlowestPerCharacter = std::chrono::milliseconds(200);

// One notification as it travels through the pipe.
struct Notice {
  int kind = 0;  // SPD_EVENT_BEGIN, SPD_EVENT_END or SPD_EVENT_CANCEL
  size_t message = 0;
};

// Written by libspeechd's thread; nothing else is touched there.
std::atomic<int> noticeWriter{-1};

void passOn(size_t message, size_t, SPDNotificationType kind) {
  const Notice notice{static_cast<int>(kind), message};
  const int fd = noticeWriter.load();
  // A full pipe loses the notice; the stall rule then frees the caller.
  if (fd >= 0 && write(fd, &notice, sizeof notice) < 0) return;
}

SpeechdNotifications& notifications() {
  static SpeechdNotifications n;
  return n;
}

int clampToService(double value) {
  return static_cast<int>(std::clamp(std::lround(value), -100L, 100L));
}

class SpeechdBridge : public ServerBridge {
 public:
  bool start(int voice, int rate, int pitch, const std::string& outputFile) override;
  void finish() override;
  bool speak(const std::string& text) override;
  bool busy(int mode) override;
  void silence() override;

 private:
  bool openPipe();
  void closePipe();
  void takeNotices();
  void chooseVoice(int number);
  bool stalled();

  SPDConnection* connection_ = nullptr;
  int pipe_[2] = {-1, -1};
  int watch_ = -1;
  std::set<size_t> inFlight_;  // said and neither ended nor cancelled
  struct Said {
    Clock::time_point at;
    Clock::duration length;  // the longest it may take to say
    bool begun = false;
  };
  // Said and not yet reported ended or cancelled (silence does not wait).
  std::map<size_t, Said> unanswered_;
  Clock::time_point lastNotice_;
  bool lost_ = false;
};

bool SpeechdBridge::start(int voice, int rate, int pitch, const std::string& outputFile) {
  if (connection_) finish();
  if (!outputFile.empty()) return false;
  std::string error;
  connection_ = openSpeechd(error);
  if (connection_ == nullptr) return false;
  if (!openPipe()) {
    finish();
    return false;
  }
  notifications() = {};
  lost_ = false;
  unanswered_.clear();
  // A service that goes away mid-run must not end the program when the
  // next text is written to its socket.
  std::signal(SIGPIPE, SIG_IGN);
  connection_->callback_begin = passOn;
  connection_->callback_end = passOn;
  connection_->callback_cancel = passOn;
  spd_set_notification_on(connection_, SPD_BEGIN);
  spd_set_notification_on(connection_, SPD_END);
  spd_set_notification_on(connection_, SPD_CANCEL);
  chooseVoice(voice);
  if (rate > 0) spd_set_voice_rate(connection_, speechdRate(rate));
  if (pitch > 0) spd_set_voice_pitch(connection_, speechdPitch(pitch));
  return true;
}

// Voice 0 and 1 keep the voice configured in the service, speaking
// Brazilian Portuguese; a higher number names one of the module's voices.
void SpeechdBridge::chooseVoice(int number) {
  spd_set_language(connection_, kLanguage);
  if (number < 2) return;
  SPDVoice** voices = spd_list_synthesis_voices(connection_);
  int count = 0;
  while (voices != nullptr && voices[count] != nullptr) ++count;
  if (number - 2 < count && voices[number - 2]->name != nullptr)
    spd_set_synthesis_voice(connection_, voices[number - 2]->name);
  if (voices != nullptr) free_spd_voices(voices);
}

bool SpeechdBridge::openPipe() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  noticeWriter.store(pipe_[1]);
  watch_ = events::watchFd(pipe_[0], POLLIN, [this](short) { takeNotices(); });
  return true;
}

void SpeechdBridge::closePipe() {
  noticeWriter.store(-1);
  if (watch_ >= 0) events::unwatchFd(watch_);
  watch_ = -1;
  for (int& fd : pipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void SpeechdBridge::takeNotices() {
  Notice notice;
  while (read(pipe_[0], &notice, sizeof notice) == static_cast<ssize_t>(sizeof notice)) {
    SpeechdNotifications& n = notifications();
    lastNotice_ = Clock::now();
    if (notice.kind == SPD_EVENT_BEGIN) {
      ++n.begun;
      auto said = unanswered_.find(notice.message);
      if (said != unanswered_.end()) said->second.begun = true;
    } else if (notice.kind == SPD_EVENT_END || notice.kind == SPD_EVENT_CANCEL) {
      ++(notice.kind == SPD_EVENT_END ? n.ended : n.cancelled);
      inFlight_.erase(notice.message);
      unanswered_.erase(notice.message);
    }
  }
}

void SpeechdBridge::finish() {
  if (connection_) spd_close(connection_);  // joins libspeechd's thread
  connection_ = nullptr;
  closePipe();
  inFlight_.clear();
  unanswered_.clear();
}

// True once the service has let a text wait too long without a word; it
// stays lost until the next start.
bool SpeechdBridge::stalled() {
  if (lost_ || unanswered_.empty()) return lost_;
  const Clock::time_point now = Clock::now();
  for (const auto& [message, said] : unanswered_) {
    const Clock::duration allowed = said.begun ? kStalled + said.length : kStalled;
    if (now - std::max(said.at, lastNotice_) > allowed) lost_ = true;
  }
  return lost_;
}

bool SpeechdBridge::speak(const std::string& given) {
  if (connection_ == nullptr || stalled()) return false;
  const std::string text = speechdText(given);
  if (text.empty()) return true;
  if (sound::waveOutOptions().stopOnKey && sound::keyWaiting()) return true;
  if (!inFlight_.empty()) sound::waitMs(kInFlightPauseMs);
  const int message = spd_say(connection_, SPD_MESSAGE, toUtf8(text).c_str());
  if (message < 0) {  // the connection is gone
    silence();
    lost_ = true;
    return false;
  }
  inFlight_.insert(static_cast<size_t>(message));
  unanswered_[static_cast<size_t>(message)] = {
      Clock::now(), kSlowestPerCharacter * static_cast<int64_t>(text.size()), false};
  return true;
}

// The mode makes no difference: a text counts until its end is reported.
bool SpeechdBridge::busy(int) {
  if (connection_ == nullptr) return false;
  if (!inFlight_.empty()) events::waitAndPump(kBusyWaitMs);
  if (stalled()) silence();
  return !inFlight_.empty();
}

void SpeechdBridge::silence() {
  if (connection_ && !inFlight_.empty()) spd_cancel(connection_);
  inFlight_.clear();
}

}  // namespace

std::unique_ptr<ServerBridge> makeSpeechdBridge() {
  return std::make_unique<SpeechdBridge>();
}

int speechdRate(int wordsPerMinute) {
  if (wordsPerMinute <= 0) return 0;
  return clampToService(100.0 * std::log(wordsPerMinute / double{kNormalWordsPerMinute}) /
                        std::log(2.5));
}

int speechdPitch(int hertz) {
  if (hertz <= 0) return 0;
  return clampToService(100.0 * std::log2(hertz / double{kNormalHertz}));
}

std::string speechdText(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '9') trimmed += '.';
  return trimmed;
}

bool speechdVoices(std::vector<std::string>& names, std::string& error) {
  SPDConnection* connection = openSpeechd(error);
  if (connection == nullptr) return false;
  names = {fromUtf8("a voz configurada no Speech Dispatcher")};
  SPDVoice** voices = spd_list_synthesis_voices(connection);
  for (int i = 0; voices != nullptr && voices[i] != nullptr; ++i) {
    const SPDVoice* v = voices[i];
    const std::string name = v->name ? v->name : "?";
    names.push_back(fromUtf8(name + " (" + (v->language ? v->language : "") + ")"));
  }
  if (voices != nullptr) free_spd_voices(voices);
  spd_close(connection);
  return true;
}

const SpeechdNotifications& speechdNotifications() {
  return notifications();
}

}  // namespace lq::sapi
