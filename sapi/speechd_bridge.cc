#include "sapi/speechd_bridge.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
using Clock = SsipClock;
// A command mid-run (a text, a cancel) waits this long for its answer: a
// key must be answered within a second whatever the service does.
constexpr auto kAnswerWithin = std::chrono::milliseconds(500);
// Listing the voices for a person at the command line may take longer.
constexpr auto kListWithin = std::chrono::seconds(3);
// A start, connection and settings together, has limits.start (600 ms):
// the first prompt must be heard within a second, from the program's own
// voices when the service is not there in time. A service that has not
// begun a text limits.stall (3 s) after it was said, or not ended it that
// long plus the time it takes at the slowest rate, without a word in
// between, is taken as lost (it cannot open its sound device, for one):
// the user must not be left in silence.
SpeechdLimits limits;
constexpr auto kSlowestPerCharacter = std::chrono::milliseconds(200);
constexpr int kNoticeBegin = 701;
constexpr int kNoticeEnd = 702;
constexpr int kNoticeCancel = 703;
// Ends of texts not (yet) known kept at most: more is a service that
// reports texts it was never given.
constexpr size_t kMostEndedEarly = 64;

SpeechdNotifications& notifications() {
  static SpeechdNotifications n;
  return n;
}

int clampToService(double value) {
  return static_cast<int>(std::clamp(std::lround(value), -100L, 100L));
}

// True when the service took the setting within the deadline; a refusal
// counts as taken (an older service may not know one), a silence does not.
bool set(SsipClient& client, const std::string& line, Clock::time_point deadline) {
  SsipReply reply;
  return client.command(line, deadline, reply);
}

// The names of the voices of the module in use, with their languages.
bool listVoices(SsipClient& client, Clock::time_point deadline,
                std::vector<std::pair<std::string, std::string>>& voices) {
  SsipReply reply;
  if (!client.command("LIST SYNTHESIS_VOICES", deadline, reply)) return false;
  if (!reply.isSuccess()) return true;
  for (size_t i = 0; i + 1 < reply.lines.size(); ++i) {
    const std::string& line = reply.lines[i];
    const size_t tab = line.find('\t');
    const size_t next = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    voices.emplace_back(line.substr(0, tab),
                        tab == std::string::npos ? "" : line.substr(tab + 1, next - tab - 1));
  }
  return true;
}

class SpeechdBridge : public ServerBridge {
 public:
  bool start(int voice, int rate, int pitch, const std::string& outputFile) override;
  void finish() override;
  bool speak(const std::string& text) override;
  bool busy(int mode) override;
  void silence() override;

 private:
  bool configure(int voice, int rate, int pitch, Clock::time_point deadline);
  bool chooseVoice(int number, Clock::time_point deadline);
  void takeNotice(int code, long message);
  bool stalled();
  void markLost();

  SsipClient client_;
  std::set<long> inFlight_;  // said and neither ended nor cancelled
  struct Said {
    Clock::time_point at;
    Clock::duration length;  // the longest it may take to say
    bool begun = false;
  };
  // Said and not yet reported ended or cancelled (silence does not wait).
  std::map<long, Said> unanswered_;
  // Ended or cancelled before "SPEAK" had given the caller its id: the
  // notices may come in the same read as the answer.
  std::set<long> endedEarly_;
  Clock::time_point lastNotice_;
  bool lost_ = false;
};

bool SpeechdBridge::start(int voice, int rate, int pitch, const std::string& outputFile) {
  finish();
  if (!outputFile.empty()) return false;
  const Clock::time_point deadline = Clock::now() + limits.start;
  std::string error;
  if (!openSpeechd(client_, deadline, error)) return false;
  notifications() = {};
  lost_ = false;
  client_.setNoticeHandler([this](int code, long message) { takeNotice(code, message); });
  if (configure(voice, rate, pitch, deadline)) return true;
  finish();
  return false;
}

bool SpeechdBridge::configure(int voice, int rate, int pitch, Clock::time_point deadline) {
  const char* settings[] = {"SET SELF CLIENT_NAME user:loquax:fala",
                            "SET SELF NOTIFICATION BEGIN on", "SET SELF NOTIFICATION END on",
                            "SET SELF NOTIFICATION CANCEL on", "SET SELF PRIORITY MESSAGE"};
  for (const char* line : settings) {
    if (!set(client_, line, deadline)) return false;
  }
  if (!chooseVoice(voice, deadline)) return false;
  if (rate > 0 && !set(client_, "SET SELF RATE " + std::to_string(speechdRate(rate)), deadline))
    return false;
  return pitch <= 0 ||
         set(client_, "SET SELF PITCH " + std::to_string(speechdPitch(pitch)), deadline);
}

// Voice 0 and 1 keep the voice configured in the service, speaking
// Brazilian Portuguese; a higher number names one of the module's voices.
bool SpeechdBridge::chooseVoice(int number, Clock::time_point deadline) {
  if (!set(client_, std::string("SET SELF LANGUAGE ") + kLanguage, deadline)) return false;
  if (number < 2) return true;
  std::vector<std::pair<std::string, std::string>> voices;
  if (!listVoices(client_, deadline, voices)) return false;
  const auto chosen = static_cast<size_t>(number - 2);
  return chosen >= voices.size() || voices[chosen].first.empty() ||
         set(client_, "SET SELF SYNTHESIS_VOICE " + voices[chosen].first, deadline);
}

void SpeechdBridge::takeNotice(int code, long message) {
  SpeechdNotifications& n = notifications();
  lastNotice_ = Clock::now();
  if (code == kNoticeBegin) {
    ++n.begun;
    auto said = unanswered_.find(message);
    if (said != unanswered_.end()) said->second.begun = true;
  } else if (code == kNoticeEnd || code == kNoticeCancel) {
    ++(code == kNoticeEnd ? n.ended : n.cancelled);
    if (inFlight_.erase(message) == 0 && endedEarly_.size() < kMostEndedEarly)
      endedEarly_.insert(message);
    unanswered_.erase(message);
  }
}

void SpeechdBridge::finish() {
  client_.close();
  inFlight_.clear();
  unanswered_.clear();
  endedEarly_.clear();
}

// A service that went silent or away stays lost until the next start.
void SpeechdBridge::markLost() {
  lost_ = true;
  client_.close();
  inFlight_.clear();
  unanswered_.clear();
}

// True once the service has let a text wait too long without a word, or
// has gone.
bool SpeechdBridge::stalled() {
  if (!lost_ && !client_.isOpen()) markLost();
  if (lost_ || unanswered_.empty()) return lost_;
  const Clock::time_point now = Clock::now();
  for (const auto& [message, said] : unanswered_) {
    const Clock::duration allowed = said.begun ? limits.stall + said.length : limits.stall;
    if (now - std::max(said.at, lastNotice_) > allowed) lost_ = true;
  }
  if (lost_) markLost();
  return lost_;
}

bool SpeechdBridge::speak(const std::string& given) {
  if (stalled()) return false;
  const std::string text = speechdText(given);
  if (text.empty()) return true;
  if (sound::waveOutOptions().stopOnKey && sound::keyWaiting()) return true;
  if (!inFlight_.empty()) sound::waitMs(kInFlightPauseMs);
  const long message = client_.speak(toUtf8(text), Clock::now() + kAnswerWithin);
  if (message < 0) {  // refused, silent or gone
    markLost();
    return false;
  }
  if (endedEarly_.erase(message) != 0) return true;
  inFlight_.insert(message);
  unanswered_[message] = {Clock::now(), kSlowestPerCharacter * static_cast<int64_t>(text.size()),
                          false};
  return true;
}

// The mode makes no difference: a text counts until its end is reported.
bool SpeechdBridge::busy(int) {
  if (!client_.isOpen()) return false;
  if (!inFlight_.empty()) events::waitAndPump(kBusyWaitMs);
  stalled();
  return !inFlight_.empty();
}

void SpeechdBridge::silence() {
  SsipReply reply;
  if (client_.isOpen() && !inFlight_.empty() &&
      !client_.command("CANCEL SELF", Clock::now() + kAnswerWithin, reply))
    markLost();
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
  SsipClient client;
  const Clock::time_point deadline = Clock::now() + kListWithin;
  std::vector<std::pair<std::string, std::string>> voices;
  if (!openSpeechd(client, deadline, error)) return false;
  if (!listVoices(client, deadline, voices)) {
    error = "Speech Dispatcher did not answer";
    return false;
  }
  names = {fromUtf8("a voz configurada no Speech Dispatcher")};
  for (const auto& [name, language] : voices)
    names.push_back(fromUtf8((name.empty() ? "?" : name) + " (" + language + ")"));
  client.close();
  return true;
}

const SpeechdNotifications& speechdNotifications() {
  return notifications();
}

void setSpeechdLimits(const SpeechdLimits& given) {
  limits = given;
}

}  // namespace lq::sapi
