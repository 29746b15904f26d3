/*
 * Tests buildSound, which turns one SoundEntry into an 8-bit mono 11025 Hz WAV image, and
 * writeSoundFolder, which writes a whole list of entries into a folder. FakeSynth stands in for
 * the speech renderer, so sample counts and loudness are known in advance, and its call counter
 * shows whether the renderer ran at all. Images are checked through wav::findWavChunks and the
 * probe helpers. The folder tests use file presence, contents and inodes to tell written, kept and
 * removed files apart.
 */
#include "tools/sound_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "wav/wav_header.h"
#include "testing/test_support.h"
#include "tools/audio_probe.h"

namespace lq::sounds {
namespace {

// A synthesizer stand-in at 22050 Hz: 100 ms of silence, then a 300 Hz
// tone of one tenth of a second per character of the words, then silence.
struct FakeSynth {
  int calls = 0;
  // refuse makes the renderer return false; silent writes zeros in place of the tone but keeps
  // every length the same.
  bool refuse = false;
  bool silent = false;

  Renderer renderer() {
    return [this](std::string_view words, Samples& out) {
      ++calls;
      if (refuse) return false;
      // assign drops whatever out held before, so each call starts from exactly 2205 leading
      // zeros, 100 ms at 22050 Hz.
      out.assign(2205, 0.0f);
      // The tone length scales with words.size(), a byte count. "abc" gives 6615 samples, 0.3 s at
      // 22050 Hz, and empty words give none, so the output is pure silence.
      for (size_t i = 0; i < 2205 * words.size(); ++i)
        out.push_back(silent ? 0.0f
                             : static_cast<float>(0.05 * std::sin(2 * std::numbers::pi * 300 *
                                                                  static_cast<double>(i) / 22050)));
      out.insert(out.end(), 4410, 0.0f);
      return true;
    };
  }
};

SoundEntry speech(const std::string& name, const std::string& words, int line = 1) {
  SoundEntry e;
  e.name = name;
  e.words = words;
  e.line = line;
  return e;
}

SoundEntry tone(const std::string& name, char key) {
  SoundEntry e;
  e.name = name;
  e.kind = SoundKind::Dtmf;
  e.key = key;
  return e;
}

std::vector<uint8_t> dataOf(const std::vector<uint8_t>& image) {
  return std::vector<uint8_t>(image.begin() + wav::kHeaderSize, image.end());
}

TEST(BuildSound, SpokenWordsBecomeATrimmedLevelledElevenKilohertzFile) {
  FakeSynth synth;
  std::string error;
  const std::vector<uint8_t> image =
      buildSound(speech("_65", "abc"), synth.renderer(), 22050, error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(image.empty());
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(image.data(), image.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 11025u);
  EXPECT_EQ(chunks.format.bitsPerSample, 8);
  EXPECT_EQ(chunks.format.channels, 1);
  // 0.3 s of tone at 11025 Hz plus the trim margins (10 ms + 25 ms at most).
  EXPECT_GE(chunks.dataSize, 3307 - 20);
  EXPECT_LE(chunks.dataSize, 3307 + 110 + 276);
  const std::vector<uint8_t> data = dataOf(image);
  // In 8-bit unsigned PCM, 128 is the zero level, so both ends of the trimmed sound sit at
  // silence.
  EXPECT_NEAR(data.front(), 128, 1);
  EXPECT_NEAR(data.back(), 128, 1);
  // The quiet tone was raised to the common level.
  const std::vector<uint8_t> steady(data.begin() + 1000, data.end() - 1000);
  EXPECT_NEAR(probe::rms(probe::centred(steady)), kSpeechLevel, 0.01);
  EXPECT_EQ(synth.calls, 1);
}

TEST(BuildSound, TonesAreComputedWithoutTheSynthesizer) {
  FakeSynth synth;
  std::string error;
  const std::vector<uint8_t> image =
      buildSound(tone("dtmf_X", '*'), synth.renderer(), 22050, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(synth.calls, 0);
  // The data holds exactly kDtmfSeconds of samples at kSoundRate, one byte each.
  EXPECT_EQ(image.size(), wav::kHeaderSize + static_cast<size_t>(kDtmfSeconds * kSoundRate));
  const std::vector<double> data = probe::centred(dataOf(image));
  // In the DTMF grid '*' is the 941 Hz row and the 1209 Hz column. The other row and column tones,
  // 697 and 1477 Hz, must each be at least twenty times weaker.
  EXPECT_GT(probe::tonePower(data, 941, 11025), 20 * probe::tonePower(data, 697, 11025));
  EXPECT_GT(probe::tonePower(data, 1209, 11025), 20 * probe::tonePower(data, 1477, 11025));
}

TEST(BuildSound, FailuresNameTheEntry) {
  struct Case {
    bool refuse, silent;
    int rate;
    const char* error;
  };
  // Entry errors carry the entry's line and quoted name, while a bad renderer rate is reported
  // without them. A rate of 0 gets the same message as 16000.
  const Case cases[] = {
      {true, false, 22050, "line 7, \"_DEL\": the synthesizer refused the words"},
      {false, true, 22050, "line 7, \"_DEL\": the sound came out silent"},
      {false, false, 16000, "the synthesizer's rate 16000 Hz is not a multiple of 11025 Hz"},
      {false, false, 0, "the synthesizer's rate 0 Hz is not a multiple of 11025 Hz"},
  };
  for (const Case& c : cases) {
    FakeSynth synth;
    synth.refuse = c.refuse;
    synth.silent = c.silent;
    std::string error;
    EXPECT_TRUE(buildSound(speech("_DEL", "apagou", 7), synth.renderer(), c.rate, error).empty());
    EXPECT_EQ(error, c.error);
  }
  // A renderer at the target rate itself needs no rate change.
  FakeSynth synth;
  std::string error;
  EXPECT_FALSE(buildSound(speech("_a", "a"), synth.renderer(), 11025, error).empty());
  EXPECT_EQ(error, "");
}

// Yields 0 when stat fails; the test compares inodes to tell a file left in place from one
// replaced by a new file.
ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(WriteSoundFolder, WritesEveryEntryRemovesStaleSoundsAndLeavesUnchangedFiles) {
  testing::TempDir dir;
  const std::string folder = dir.file("som/letras");
  FakeSynth synth;
  std::string error;
  const std::vector<SoundEntry> entries = {speech("_65", "a"), speech("_DEL", "apagou"),
                                           tone("dtmf_#", '#')};
  ASSERT_TRUE(writeSoundFolder(entries, folder, synth.renderer(), 22050, error)) << error;
  for (const char* name : {"_65.wav", "_DEL.wav", "dtmf_#.wav"})
    EXPECT_TRUE(testing::fileExists(folder + "/" + name)) << name;

  // A sound no longer listed goes; files of other kinds stay.
  testing::writeFile(folder + "/_OLD.wav", {1, 2, 3});
  testing::writeFile(folder + "/LEIAME.txt", {'x'});
  // Taking the inode before the second run shows whether _65.wav stayed in place rather than being
  // replaced with equal bytes.
  const ino_t before = inodeOf(folder + "/_65.wav");
  const testing::Bytes kept = testing::readFile(folder + "/_65.wav");
  std::vector<SoundEntry> changed = entries;
  changed[1].words = "apagado";
  ASSERT_TRUE(writeSoundFolder(changed, folder, synth.renderer(), 22050, error)) << error;
  EXPECT_FALSE(testing::fileExists(folder + "/_OLD.wav"));
  EXPECT_TRUE(testing::fileExists(folder + "/LEIAME.txt"));
  EXPECT_EQ(inodeOf(folder + "/_65.wav"), before) << "an unchanged sound is not rewritten";
  EXPECT_EQ(testing::readFile(folder + "/_65.wav"), kept);
  // "apagado" is longer than "apagou": the changed entry was rewritten.
  EXPECT_GT(testing::readFile(folder + "/_DEL.wav").size(),
            buildSound(entries[1], synth.renderer(), 22050, error).size());
}

TEST(WriteSoundFolder, StopsAtAFailingEntryWithoutLeavingPartialFiles) {
  testing::TempDir dir;
  FakeSynth synth;
  std::string error;
  // _66 has empty words, so the fake renders only 6615 zeros and buildSound reports it silent. _65
  // before it gets written; _67 after it is never reached.
  const std::vector<SoundEntry> entries = {speech("_65", "a"), speech("_66", "", 2),
                                           speech("_67", "c")};
  EXPECT_FALSE(writeSoundFolder(entries, dir.path(), synth.renderer(), 22050, error));
  EXPECT_EQ(error, "line 2, \"_66\": the sound came out silent");
  EXPECT_TRUE(testing::fileExists(dir.file("_65.wav")));
  EXPECT_FALSE(testing::fileExists(dir.file("_66.wav")));
  EXPECT_FALSE(testing::fileExists(dir.file("_67.wav")));
  // No temporary file from the failed entry may remain in the folder.
  for (const auto& item : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(item.path().extension(), ".tmp") << item.path();

  // A folder that cannot be made.
  testing::writeFile(dir.file("ficheiro"), {'x'});
  EXPECT_FALSE(
      writeSoundFolder(entries, dir.file("ficheiro/letras"), synth.renderer(), 22050, error));
  EXPECT_EQ(error, "cannot create the folder " + dir.file("ficheiro/letras"));
}

}  // namespace
}  // namespace lq::sounds
