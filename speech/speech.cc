// The speech unit's state, its settings and the speech life cycle.
#include "speech/speech.h"

#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "console/console.h"
#include "console/magnifier.h"
#include "console/tone.h"
#include "diphone/diphone.h"
#include "platform/event_log.h"
#include "platform/ini.h"
#include "platform/text_encoding.h"
#include "speech/speech_output.h"
#include "speech/speech_server.h"
#include "speech/spoken_io.h"
#include "speech/tts_config.h"
#include "sound/wave_out.h"

namespace lq::speech {
namespace {

constexpr int kDefaultRate = 3;
// The server type whose rate is in words per minute (Speech Dispatcher).
constexpr int kWordsPerMinuteType = 4;
constexpr int kClickLength = 256;
// The synthesizer's database names are at most this long.
constexpr size_t kMaxDatabaseName = 8;

bool& initialised() {
  static bool done = false;
  return done;
}

SpeechState& rawState() {
  static SpeechState s;
  return s;
}

// "A number" here is the decimal value of the whole text, leading blanks
// allowed; anything else is not a number.
bool parseNumber(const std::string& text, int& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 1000000000) return false;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

int numberOr(const std::string& text, int fallback) {
  int value = 0;
  return parseNumber(text, value) ? value : fallback;
}

bool onUnlessNo(const std::string& value) {
  return !value.empty() && lq::upperLatin1(static_cast<unsigned char>(value[0])) != 'N';
}

// Off only when asked for: missing or empty is on.
bool startsWithNo(const std::string& value) {
  return !value.empty() && lq::upperLatin1(static_cast<unsigned char>(value[0])) == 'N';
}

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string lettersFolder() {
  std::string folder = ini::iniRead("TRADUTOR", "DIRLETRAS");
  if (folder.empty()) folder = fromUtf8(diphone::defaultLettersDir());
  return withSlash(folder);
}

void buildClick(SpeechState& s) {
  const int length = kClickLength / s.settings.beepStep;
  s.clickSamples.assign(static_cast<size_t>(length), 128);
  std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> noise(0, 59);
  for (int i = 0; i < length / 4; ++i)
    s.clickSamples[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + noise(random));
}

// The synthesizer's settings for one rate, handed over as written. A value
// left empty, or one that is not a number, keeps the synthesizer's own
// default rather than 0: a unit cut of 0 plays every unit whole and a word
// pause of 0 runs words together, which nobody would choose by leaving a
// key out.
void applyDiphoneSettings(const std::string& database, const std::string& unitCut,
                          const std::string& unitMinimum, const std::string& wordPause) {
  diphone::diphoneState().diphoneDbName = database.substr(0, kMaxDatabaseName);
  const diphone::DiphoneTiming defaults;
  diphone::setDiphoneTiming(numberOr(unitCut, defaults.unitCut),
                            numberOr(unitMinimum, defaults.unitMinimum),
                            numberOr(wordPause, defaults.wordPause));
}

void applyRateSettings(SpeechState& s, int rate) {
  s.speechRate = rate;
  const std::string n = std::to_string(rate);
  const auto key = [&n](const char* name) {
    return ini::iniRead("SINTETIZADOR", std::string(name) + n);
  };
  applyDiphoneSettings(key("DIFONES"), key("CORTEFON"), key("SOBRAFON"), key("INTERPAL"));
  SpeechOutput& out = speechOutput();
  out.setRate15(onUnlessNo(key("RAPIDINHO")));
  out.setSpeechCutting(onUnlessNo(key("CORTAFALA")));
  s.punctuationPauses = {numberOr(key("PAUSAPONTO"), 250), numberOr(key("PAUSAVIRG"), 150),
                         numberOr(key("PAUSADOISPONTOS"), 200)};
}

int configuredRate(int rate) {
  if (rate <= 0) rate = numberOr(ini::iniRead("TRADUTOR", "VELOCIDADE"), 0);
  return rate <= 0 || rate > 5 ? kDefaultRate : rate;
}

// The synthesizer's sound goes where every other sound of speech goes.
class SpeechDiphoneSink : public diphone::DiphoneSink {
 public:
  void playWaveImage(const uint8_t* image, size_t length) override {
    speech::playWaveImage(std::vector<uint8_t>(image, image + length));
  }
  bool isSpeaking() override { return speech::isSpeaking(); }
  bool speechStopped() override { return speechState().speechStopped; }
};

SpeechDiphoneSink& diphoneSink() {
  static SpeechDiphoneSink sink;
  return sink;
}

// Without its database the suite cannot speak at all: say so on the screen
// (speech cannot) and end once the user has read it.
[[noreturn]] void failDiphoneStart(int error) {
  console::writeLine(fromUtf8("Erro de inicialização: ") + std::to_string(error));
  console::writeLine("Banco de dados de voz: " + diphone::diphoneState().diphoneDbName);
  diphone::diphoneFinish();
  std::string line;
  console::readPlainLine(line);
  console::consoleExit(kSpeechStartFailedStatus);
}

// The sound output stops on a waiting key, and plays the console's tone.
void connectSoundToConsole() {
  sound::setKeyWaitingTest([] { return console::keyWaiting(); });
  console::setToneHook([](const std::vector<uint8_t>& image) {
    if (image.empty()) {
      logEvent("tone", "stop");
      sound::stopTone();
    } else {
      logEvent("tone", std::to_string(image.size()) + " bytes");
      sound::startTone(image);
    }
  });
}

int settingInRange(const std::string& text, int low, int high, int fallback) {
  int value = 0;
  return parseNumber(text, value) && value >= low && value <= high ? value : fallback;
}

// The low-vision settings: the magnifier's colours and size.
void applyLowVisionSettings() {
  const auto key = [](const char* name) { return ini::iniRead("BAIXAVISAO", name); };
  console::magnifierColors(settingInRange(key("CORLETRA"), 0, 15, 14),
                           settingInRange(key("CORFUNDO"), 0, 15, 6),
                           settingInRange(key("CORCURSOR"), 0, 15, 3));
  const std::string factorText = key("AMPLIACAO");
  const int factor = factorText.empty() ? 0 : settingInRange(factorText, 0, 10, 3);
  if (factor != 0) {
    console::ensureConsoleWindow();
    console::magnifierStart(1, factor);
  }
}

// chosenRate: the rate key's choice (1-5), or 0 for the configured start.
void startSpeechServer(SpeechState& s, int chosenRate) {
  s.sapiActive = false;
  if (!onUnlessNo(ini::iniRead("TRADUTOR", "SAPI"))) return;
  const auto value = [](const char* key) { return numberOr(ini::iniRead("SERVFALA", key), 0); };
  const int voice = value("VOZ");
  const int pitch = value("TOM");
  const int type = value("TIPOSAPI");
  int serverRate = chosenRate > 0 ? serverRateFor(chosenRate, type) : value("VELOCIDADE");
  if (type != kWordsPerMinuteType && serverRate > 10) serverRate = 0;
  s.serverRate = serverRate;
  s.sapiActive = serverStart(voice, serverRate, pitch, s.ttsOutputFile, type);
  s.sapiType = type;
  logEvent("server", s.sapiActive ? "ready" : "unavailable");
}

void startDiphones() {
  diphone::setDiphoneSink(&diphoneSink());
  const int error = diphone::diphoneStart();
  if (error != diphone::kDiphoneReady) failDiphoneStart(error);
}

}  // namespace

void initSpeechSettings() {
  SpeechState& s = rawState();
  SpeechSettings& settings = s.settings;
  settings.echoTyping = ini::isYes(ini::iniReadDefault("LOQUAX", "FALANDO", "Sim"));
  settings.clearOnFirstKey = true;
  s.sapiPending = true;
  s.collectSpeech = false;
  s.pendingSpeech.clear();
  ini::setLegacyIni(ini::isYes(ini::iniRead("LOQUAX", "LEGADO")));
  settings.speakPunctuationMarks = !startsWithNo(ini::iniRead("LOQUAX", "FALARPONTUACAO"));
  settings.echoKeys = ini::isYes(ini::iniReadDefault("LOQUAX", "ECOAROPCAO", "Sim"));
  settings.speakAll = ini::isYes(ini::iniReadDefault("LOQUAX", "FALARTUDO", "Sim"));
  settings.beepStep = ini::isYes(ini::iniReadDefault("LOQUAX", "BIPSCLECSCURTOS", "NAO")) ? 2 : 1;
  buildClick(s);
  s.sapiType = 5;
  initTtsConfig();
}

SpeechState& speechState() {
  if (!initialised()) {
    initialised() = true;
    initSpeechSettings();
  }
  return rawState();
}

void resetSpeech() {
  rawState() = SpeechState{};
  initialised() = false;
  speechState();
}

namespace {

// speechStart, and the rate key's restart (rateChosen: the server takes
// the rate too).
void startSpeech(int rate, std::string_view soundDir, bool rateChosen) {
  SpeechState& s = speechState();
  applyLowVisionSettings();
  ini::setLegacyIni(ini::isYes(ini::iniRead("LOQUAX", "LEGADO")));
  rate = configuredRate(rate);
  applyRateSettings(s, rate);
  startDiphones();
  s.programSoundDir = withSlash(std::string(soundDir));
  s.lettersDir = lettersFolder();
  s.diphoneLettersDir = withSlash(fromUtf8(diphone::diphoneState().lettersDir));
  applyRateSettings(s, rate);
  startSpeechServer(s, rateChosen ? rate : 0);
  if (!s.exitHookSet) {
    s.exitHookSet = true;
    connectSoundToConsole();
    console::addExitHook([] { sound::closeWaveOut(); });
  }
  s.started = true;
  // What the console had to tell (a terminal too small) is heard as well.
  console::setNoticeHook([](std::string_view text) { speak(text); });
  // A read-only settings file kept out the values read above: say so once.
  if (const std::string notice = ini::takeIniNotice(); !notice.empty()) writeLnSpoken(notice);
}

}  // namespace

void speechStart(int rate, std::string_view soundDir) {
  startSpeech(rate, soundDir, false);
}

void changeSpeechRate(int rate) {
  const std::string soundDir = speechState().programSoundDir;
  speechFinish();
  startSpeech(rate, soundDir, true);
}

int serverRateFor(int rate, int serverType) {
  static constexpr std::array<int, 5> kWordsPerMinute = {90, 125, 175, 245, 340};
  static constexpr std::array<int, 5> kSteps = {-6, -3, 0, 3, 6};
  const size_t index = static_cast<size_t>(std::clamp(rate, 1, 5) - 1);
  return serverType == kWordsPerMinuteType ? kWordsPerMinute[index] : kSteps[index];
}

void speechFinish() {
  SpeechState& s = speechState();
  if (!s.pendingSpeech.empty()) speak({});
  while (isSpeaking()) speechOutput().waitForEvent();
  stopSpeech();
  if (s.sapiActive) serverFinish();
  s.sapiActive = false;
  diphone::diphoneFinish();
  s.started = false;
}

}  // namespace lq::speech
