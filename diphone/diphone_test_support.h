// Test fixtures of the diphone synthesizer: a settings file pointing at a
// small unit database in a temporary folder, and a sink that records what
// is played.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "diphone/diphone.h"
#include "testing/test_support.h"

namespace lq::diphone::testing {

using lq::testing::Bytes;

// Keeps a copy of every image handed to it.
class RecordingSink : public DiphoneSink {
 public:
  void playWaveImage(const uint8_t* image, size_t length) override {
    images.emplace_back(image, image + length);
    if (stopAfter > 0 && images.size() >= stopAfter) stopped = true;
  }
  bool isSpeaking() override { return false; }
  bool speechStopped() override { return stopped; }
  // Every sample played, headers removed.
  Bytes samples() const;

  std::vector<Bytes> images;
  size_t stopAfter = 0;  // 0: never cut off
  bool stopped = false;
};

// Index and sample images of a database holding the given units, each
// filled with its own value so that tests can tell them apart.
struct UnitDb {
  Bytes index;
  Bytes samples;
};
UnitDb buildUnitDb(const std::map<std::string, Bytes>& units);
Bytes filled(size_t count, uint8_t value);

// A settings folder and a data folder with letters/ and difones/ holding the
// database, "regras.rgr" and "portug.exc"; the synthesizer is reset and
// pointed at them through XDG_CONFIG_HOME.
class SynthFixture {
 public:
  SynthFixture();
  ~SynthFixture();
  void writeIni(const std::string& text);
  void writeDb(const std::map<std::string, Bytes>& units);
  std::string lettersDir() const { return data.path() + "/letras"; }
  std::string diphoneDir() const { return data.path() + "/difones"; }
  // Starts the synthesizer with the folders above and the sink attached.
  int start();

  lq::testing::TempDir home;
  lq::testing::TempDir data;
  RecordingSink sink;
};

}  // namespace lq::diphone::testing
