// The suite's own concatenative synthesizer: speaks diphone notation (see
// diphone_rules.h) by joining units of a recorded database, 8-bit mono at
// 11025 Hz, one 64000-byte buffer at a time.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "diphone/diphone_sink.h"

namespace lq::diphone {

constexpr size_t kSampleBufferSize = 64000;
constexpr size_t kImageHeaderSize = 44;
constexpr size_t kIndexRecordSize = 15;
constexpr size_t kMaxUnitNameLength = 8;

// One record of the ".IND" file.
struct DiphoneIndexEntry {
  std::string name;  // upper case, at most 8 characters
  uint16_t sampleCount = 0;
  int32_t dataOffset = 0;
};

struct DiphoneTiming {
  int unitCut = 400;    // samples cut from the end of an unstressed unit
  int unitMinimum = 0;  // a cut unit keeps at least this many samples
  int wordPause = 100;  // silence after a token not ended by a blank
};

// Start-up results of diphoneStart.
constexpr int kDiphoneReady = 0;
constexpr int kDiphoneNoDatabase = 1;
constexpr int kDiphoneNoRules = 2;

// Sees every unit the synthesizer looks for, with whether it was found (the
// word-list check uses it).
using UnitObserver = void (*)(std::string_view name, bool found, void* context);

struct DiphoneState {
  std::string diphoneDbName = "DIFONES2";
  std::string lettersDir;  // OS bytes, ending in "/"
  std::string diphoneDir;  // OS bytes, ending in "/"
  DiphoneTiming timing;
  std::vector<DiphoneIndexEntry> index;
  int difFd = -1;                     // the ".DIF" file, open from start to finish
  std::vector<uint8_t> sampleBuffer;  // empty until diphoneStart
  size_t fillPosition = kImageHeaderSize;
  size_t readPosition = 0;  // 0-based here
  bool fullLength = false;
  std::minstd_rand noise{1};
  DiphoneSink* sink = nullptr;
  UnitObserver unitObserver = nullptr;
  void* observerContext = nullptr;
};

DiphoneState& diphoneState();
// Releases everything and restores the start-up defaults (tests use it).
void resetDiphone();

// Opens the database named by the settings file ("dirLetras" and
// "DIRDIFONES" of "TRADUTOR"; empty means the installed folders) and loads
// the rule and exception files. 0 when ready, 1 when a folder or the
// database could not be opened, 2 when a rule file could not be read. The
// current directory is the same afterwards in every case.
int diphoneStart();
void diphoneFinish();
void setDiphoneTiming(int unitCut, int unitMinimum, int wordPause);
// Speaks a text in diphone notation; returns when it has been played.
void speakDiphones(std::string_view notation);

// The sound goes to sink from now on (nullptr: discarded). Not owned.
void setDiphoneSink(DiphoneSink* sink);

// The installed default folders (with a trailing "/").
std::string defaultLettersDir();
std::string defaultDiphoneDir();

// Reads an index image; a trailing partial record is ignored.
std::vector<DiphoneIndexEntry> parseDiphoneIndex(const std::vector<uint8_t>& bytes);

// nullptr removes the observer.
void setUnitObserver(UnitObserver observer, void* context);

}  // namespace lq::diphone
