// The text-to-speech engine's outer shell: finds the synthesizer library
// and its voice, loads the text stages' data files, turns each text into
// synthesizer input lines, and plays the samples read back or writes them
// to a WAV file (16000 Hz, 16-bit mono).
//
// Calling order: uttsSetOutputFile, uttsStart, uttsSetFactors, then any
// number of uttsSpeak, uttsBusy and uttsStop, and last uttsFinish.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lq::tts {

constexpr uint32_t kEngineRate = 16000;
constexpr int kReadSamples = 64000;
constexpr size_t kPlayBytes = 128000;  // room of the piece gathered for playing
// A piece is handed to the sound output before it reaches this size (two
// seconds of sound).
constexpr size_t kPlayPiece = 64000;
constexpr size_t kShortestPlay = 256;

// The text stages the engine runs: loading their five data files (rules,
// exceptions, abbreviations, prosody, diphone list) and turning a text into
// synthesizer input lines. The Portuguese stages unless a program or a
// test puts in others.
struct TextStages {
  enum LoadResult { kLoaded, kRulesFailed, kAbbreviationsFailed, kProsodyFailed };
  std::function<LoadResult(const std::array<std::string, 5>& files)> load;
  std::function<void()> release;
  std::function<std::vector<std::string>(std::string_view text, double durationFactor,
                                         double pitchFactor)>
      makeInput;
};
// Empty stages put the Portuguese ones back.
void setTextStages(TextStages stages);
// Stages that take every text as synthesizer input lines already made (a
// line feed between lines, an optional carriage return before it).
TextStages inputLinesAsGiven();

// Where the engine's sound goes in play mode. The real one is the sound
// output; tests put in a recorder.
class EngineSound {
 public:
  virtual ~EngineSound() = default;
  // 16-bit mono samples at kEngineRate; returns once they are queued. The
  // engine already speaks at the rate asked of it, so they play at their own
  // speed whatever the output's speed options are.
  virtual void play(const uint8_t* samples, size_t length) = 0;
  virtual bool busy() = 0;
  virtual void stop() = 0;
};
// Null: the sound output again.
void setEngineSound(std::unique_ptr<EngineSound> sound);

// The folder holding libmbrola.so and the voice, with a trailing "/"; tests
// point it elsewhere, an empty text gives the installed engine folder back.
void setEngineFolder(std::string folder);
std::string engineFolder();

void uttsSetOutputFile(std::string name);
bool uttsStart(std::string_view voiceName, std::string rulesFile, std::string exceptionsFile,
               std::string abbreviationsFile, std::string prosodyFile, std::string diphoneListFile);
void uttsSetFactors(double durationFactor, double pitchFactor);
bool uttsSpeak(std::string_view text);
bool uttsBusy();
void uttsStop();
void uttsFinish();

// The voice file found by the last start.
const std::string& uttsVoicePath();
// The Portuguese text of the last start failure that has one.
std::string& uttsLastError();
// When not empty, every input list is appended to this text file.
std::string& uttsLogFile();
bool uttsFileMode();

// Back to the state of a fresh process (tests).
void resetEngine();

}  // namespace lq::tts
