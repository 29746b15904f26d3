// Speaking text with the library's own means: recorded sounds for
// characters, numbers and messages, the diphone synthesizer for words, and
// pauses for punctuation. Also the small sound signals every program uses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lq::speech {

struct SpeechSettings {
  bool echoKeys = true;    // readKeySpoken speaks the printable key it returns
  bool echoTyping = true;  // the line editor speaks each typed character
  bool speakAll = true;    // deletions are announced; long form of times
  int beepStep = 1;        // 2: clicks and beeps half as long
  // Punctuation marks in running text are named ("vírgula") as well as
  // paused at; "FALARPONTUACAO" of [LOQUAX] set to Nao keeps only the pauses.
  // Typed and reviewed characters are always named.
  bool speakPunctuationMarks = true;
  bool clearOnFirstKey = true;
  bool clipboardKeysOff = false;
};

struct SpeechState {
  SpeechSettings settings;
  std::string pendingSpeech;  // text held back while collectSpeech is on
  bool collectSpeech = false;
  bool speechStopped = false;
  bool sapiPending = true;
  bool sapiActive = false;
  int sapiType = 5;
  int serverRate = 0;         // the rate handed to the speech server
  std::string ttsOutputFile;  // set before speechStart: a server writes here
  bool started = false;
  bool exitHookSet = false;
  int speechRate = 3;
  // Pauses after a period, a comma and a colon, in milliseconds.
  std::array<int, 3> punctuationPauses = {250, 150, 200};
  std::string programSoundDir;    // ends in "/" when not empty
  std::string lettersDir;         // ends in "/"
  std::string diphoneLettersDir;  // ends in "/"
  std::vector<uint8_t> clickSamples;
};

SpeechState& speechState();
// Back to the state of a fresh start, the settings read again.
void resetSpeech();

// Reads the settings of the speech unit (echo, beeps), writing missing
// defaults into the settings file, and builds the click.
void initSpeechSettings();

// speed 0 selects the configured speed; an empty folder the configured one.
// When the synthesizer cannot start the program says why and ends with
// kSpeechStartFailedStatus.
void speechStart(int speed, std::string_view soundDir);
constexpr int kSpeechStartFailedStatus = 5;
// Speaks what is pending, lets it end and releases the engines.
void speechFinish();

// The rate key (Ctrl+F4 then a digit): speech restarts at rate 1-5 (any
// other value gives 3) with the same program sound folder, and a speech
// server in use takes the same step of its own scale (serverRateFor).
// [SERVFALA] VELOCIDADE is only the server rate a program starts with.
void changeSpeechRate(int rate);

// Rate 1 (slowest) to 5 on the scale of a server type. Type 4 (Speech
// Dispatcher) counts words per minute: 90, 125, 175, 245, 340. The others
// (the own engine, espeak-ng) go from -10 to 10 with 0 normal: -6, -3, 0, 3,
// 6, which espeak-ng speaks at the same words per minute and the own engine
// with 1.5, 1.25, 1, 0.75 and 0.5 times its normal durations.
int serverRateFor(int rate, int serverType);

// Speaks a text. While collectSpeech is on the text is held back; an empty
// text speaks and empties what was held back. A waiting key stops it.
void speak(std::string_view text);
// One character from its recorded file ("_unknown" when there is none).
void speakChar(unsigned char c);
// A named recorded sound: "_NAME" from the letters folder, anything else
// from the program's own sound folder.
void playMessage(std::string_view name);
// Spells a text character by character until a key is waiting.
void spellText(std::string_view text);
// True while speech sounds; a waiting key stops all speech and gives false.
bool isSpeaking();
void stopSpeech();
void waitSapiPending();
// Plays an in-memory WAV image and waits for its end.
void playWaveImage(const std::vector<uint8_t>& image);
// A short noise burst: a step done or a boundary passed.
void playClick();
// A 1378 Hz tone: the action is not possible here. Empties the key queue.
void playBeep();
// Sleeps ms in steps of 50 ms while no key is waiting.
void speechPause(int ms);
// Telephone tones for "0"-"9", "#", "*"; "," waits one second.
void playDtmf(std::string_view text);

// Sees every text handed to speech ("speak") and every stop ("stop"), for
// tests. An empty function removes it.
using SpeechObserver = std::function<void(std::string_view kind, std::string_view text)>;
void setSpeechObserver(SpeechObserver observer);

// Takes the runs of letters and blanks that speak would hand to the
// synthesizer (tests look at the pieces this way). Empty: the synthesizer.
using LetterRunSpeaker = std::function<void(std::string_view run)>;
void setLetterRunSpeaker(LetterRunSpeaker speaker);

}  // namespace lq::speech
