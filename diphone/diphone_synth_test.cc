/*
 * Tests of the diphone synthesizer built on SynthFixture. Each test writes a small unit database
 * and settings file into temporary folders, starts the synthesizer with a RecordingSink attached,
 * speaks a piece of notation, and then checks two things: the samples that reached the sink and
 * the order of unit lookups reported through the unit observer. A lookup that misses is recorded
 * with a trailing "?". Because the synthesizer's state is one shared object, SynthFixture resets
 * it before and after every test.
 */
#include "diphone/diphone.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "diphone/diphone_rules.h"
#include "diphone/diphone_test_support.h"
#include "diphone/diphone_units.h"
#include "platform/paths.h"

namespace lq::diphone {
namespace {

using testing::Bytes;
using testing::filled;
using testing::SynthFixture;

// Unit names looked up, in order, with whether they were found.
std::vector<std::string>* gLookups = nullptr;
// The context argument is unused. Nothing is recorded unless a test has set gLookups.
void recordLookup(std::string_view name, bool found, void*) {
  if (gLookups) gLookups->push_back(std::string(name) + (found ? "" : "?"));
}

class SynthTest : public ::testing::Test {
 protected:
  // fx has already reset the synthesizer by now, so the observer is installed on fresh state;
  // TearDown clears the pointer so that no lookup after the test writes into the destroyed vector.
  void SetUp() override {
    gLookups = &lookups;
    setUnitObserver(recordLookup, nullptr);
  }
  void TearDown() override { gLookups = nullptr; }
  void startWith(const std::map<std::string, Bytes>& units) {
    fx.writeDb(units);
    ASSERT_EQ(fx.start(), kDiphoneReady);
  }
  // Clears images and lookups so that each call sees only its own output; returns the played
  // samples with their headers removed.
  Bytes spoken(std::string_view notation) {
    fx.sink.images.clear();
    lookups.clear();
    speakDiphones(notation);
    return fx.sink.samples();
  }
  SynthFixture fx;
  std::vector<std::string> lookups;
};

TEST_F(SynthTest, StartFailsWithCodeOneAndKeepsTheCurrentDirectory) {
  const std::string before = currentDirectory();
  fx.writeIni("[TRADUTOR]\ndirLetras=" + fx.data.path() + "/nada\n");
  EXPECT_EQ(diphoneStart(), kDiphoneNoDatabase);
  EXPECT_EQ(currentDirectory(), before);

  fx.writeIni("[TRADUTOR]\ndirLetras=" + fx.lettersDir() + "\nDIRDIFONES=" + fx.data.path() +
              "/nada\n");
  EXPECT_EQ(diphoneStart(), kDiphoneNoDatabase);
  EXPECT_EQ(currentDirectory(), before);

  std::filesystem::remove(fx.diphoneDir() + "/DIFONES2.DIF");
  fx.writeIni("[TRADUTOR]\ndirLetras=" + fx.lettersDir() + "\nDIRDIFONES=" + fx.diphoneDir() +
              "\n");
  EXPECT_EQ(diphoneStart(), kDiphoneNoDatabase);
  EXPECT_EQ(currentDirectory(), before);
}

// First the rules load but the exception file is missing; then both files are missing. Each case
// is kDiphoneNoRules.
TEST_F(SynthTest, MissingRuleOrExceptionFileIsCodeTwo) {
  const std::string before = currentDirectory();
  std::filesystem::remove(fx.diphoneDir() + "/portug.exc");
  EXPECT_EQ(diphoneStart(), kDiphoneNoRules);
  std::filesystem::remove(fx.diphoneDir() + "/regras.rgr");
  EXPECT_EQ(diphoneStart(), kDiphoneNoRules);
  EXPECT_EQ(currentDirectory(), before);
}

// With the settings file empty, both folders come from the installed data folder, here set to deep
// through LOQUAX_DATA. Unsetting it after the start is harmless because the paths are already
// stored.
TEST_F(SynthTest, EmptyKeysMeanTheInstalledFoldersAndLongPathsAreKept) {
  // A data folder whose path is far longer than 79 characters.
  const std::string deep = fx.data.path() + "/" + std::string(90, 'p') + "/share/loquax";
  std::filesystem::create_directories(deep + "/som/letras");
  std::filesystem::rename(fx.diphoneDir(), deep + "/som/difones");
  setenv("LOQUAX_DATA", deep.c_str(), 1);
  fx.writeIni("");
  EXPECT_EQ(diphoneStart(), kDiphoneReady);
  unsetenv("LOQUAX_DATA");
  EXPECT_EQ(diphoneState().diphoneDir, deep + "/som/difones/");
  EXPECT_EQ(diphoneState().lettersDir, deep + "/som/letras/");
}

// The letters folder is entered first, so "../difones" is resolved from it; the stored path is
// absolute, and openDatabase returns the current directory to the data folder.
TEST_F(SynthTest, RelativeFoldersAreKeptAbsolute) {
  const std::string before = currentDirectory();
  ASSERT_EQ(chdir(fx.data.path().c_str()), 0);
  // The database folder is found from the letters folder, as it is entered.
  fx.writeIni("[TRADUTOR]\ndirLetras=letras\nDIRDIFONES=../difones\n");
  EXPECT_EQ(diphoneStart(), kDiphoneReady);
  EXPECT_EQ(diphoneState().diphoneDir, currentDirectory() + "/difones/");
  ASSERT_EQ(chdir(before.c_str()), 0);
}

// Each record takes 15 bytes: a length byte, 8 name bytes, a 2-byte count and a 4-byte offset. So
// 31 bytes hold two records and a leftover byte, and the leftover is ignored. $KA's offset is 3
// because $A's 3 samples sort first.
TEST_F(SynthTest, IndexRecordCountIgnoresAPartialRecord) {
  const testing::UnitDb db = testing::buildUnitDb({{"$A", filled(3, 1)}, {"$KA", filled(5, 2)}});
  Bytes index = db.index;
  index.push_back(7);  // 31 bytes
  const auto entries = parseDiphoneIndex(index);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "$KA");
  EXPECT_EQ(entries[1].sampleCount, 5);
  EXPECT_EQ(entries[1].dataOffset, 3);
}

// Under the default timing, an unstressed three-character unit is cut: 1000 samples become 600,
// and 300 become none. After (400, 700, 100), 1000 - 400 = 600 is raised to 700, while a
// 300-sample unit stays whole.
TEST_F(SynthTest, UnitCutDependsOnStressAndLength) {
  startWith({{"$KA", filled(300, 10)}, {"$A", filled(300, 11)}, {"$TA", filled(1000, 12)}});
  EXPECT_TRUE(spoken("ka").empty());     // 300 - 400 leaves nothing
  EXPECT_EQ(spoken("kA").size(), 300u);  // stressed: whole
  EXPECT_EQ(spoken("a").size(), 300u);   // two characters: never cut
  EXPECT_EQ(spoken("ta").size(), 600u);
  setDiphoneTiming(400, 700, 100);
  EXPECT_EQ(spoken("ta").size(), 700u);  // at least unitMinimum
  EXPECT_EQ(spoken("ka").size(), 300u);  // or the whole unit when shorter
  setDiphoneTiming(2000, -50, 100);
  EXPECT_TRUE(spoken("ta").empty());  // a negative length plays nothing
}

// With a cut of 0, each 1000-sample unit plays whole. "[ab][cd]" places 100 silent samples (value
// 128) between the two units, at samples 1000 to 1099; with a pause of 250, only 200 silent
// samples appear.
TEST_F(SynthTest, PausesAndWordPauses) {
  startWith({{"$AB", filled(1000, 20)}, {"$CD", filled(1000, 21)}});
  setDiphoneTiming(0, 0, 100);
  EXPECT_EQ(spoken("_."), filled(8000, 128));
  EXPECT_EQ(spoken("_,").size(), 4000u);
  EXPECT_EQ(spoken("_;").size(), 6000u);
  EXPECT_EQ(spoken("_:").size(), 8000u);
  EXPECT_EQ(spoken("ab cd").size(), 2000u);  // a blank: no pause
  const Bytes paused = spoken("[ab][cd]");
  ASSERT_EQ(paused.size(), 2100u);
  EXPECT_EQ(Bytes(paused.begin() + 1000, paused.begin() + 1100), filled(100, 128));
  EXPECT_EQ(spoken("[ab]").size(), 1000u);  // nothing follows: no pause
  setDiphoneTiming(0, 0, 250);
  EXPECT_EQ(spoken("[ab][cd]").size(), 2200u);  // remainders below 100 are dropped
}

// "|" becomes "_TRACO", whose second character 'T' has code 84; the unit is read from _84.wav in
// the letters folder.
TEST_F(SynthTest, TracoBecomesTheRecordedUnitOfItsSecondCharacter) {
  startWith({});
  lq::testing::writeFile(fx.lettersDir() + "/_84.wav", lq::testing::canonicalWav(11025, 8, 1, 50));
  EXPECT_EQ(spoken("|").size(), 50u);
  EXPECT_EQ(lookups, (std::vector<std::string>{"_84"}));
}

// A missing "$KE" falls back to "$K" then "$E". The expected output keeps 90 of $K's 100 samples
// and all 100 of $E's.
TEST_F(SynthTest, MissingUnitFallsBackToShorterUnits) {
  startWith({{"$K", filled(100, 30)},
             {"$E", filled(100, 31)},
             {"$ECIRC", filled(200, 32)},
             {"$NN", filled(500, 33)},
             {"$I", filled(100, 34)}});
  setDiphoneTiming(0, 0, 100);
  Bytes out = spoken("ke");
  EXPECT_EQ(lookups, (std::vector<std::string>{"$KE?", "$K", "$E"}));
  EXPECT_EQ(out, [] {
    Bytes b = filled(90, 30);
    b.insert(b.end(), 100, 31);
    return b;
  }());

  // The "~" plays "$KETIL", which falls back through "$KECIRC" to "$K", "$ECIRC" and the "$NN"
  // murmur.
  spoken("ke~");  // nasal: the closed vowel, then the murmur
  EXPECT_EQ(lookups, (std::vector<std::string>{"$KETIL?", "$KECIRC?", "$K", "$ECIRC", "$NN"}));
  spoken("i~");  // i and u have no closed form
  EXPECT_EQ(lookups, (std::vector<std::string>{"$ITIL?", "$I", "$NN"}));
}

// playUnit is called directly: "TIL" misses and nothing is played, even though "$NN" and "CIRC"
// exist.
TEST_F(SynthTest, NasalMarkWithoutAVowelPlaysNothing) {
  startWith({{"$NN", filled(500, 33)}, {"CIRC", filled(100, 34)}});
  fx.sink.images.clear();
  playUnit("TIL", true, 1.0);
  flushSamples();
  EXPECT_EQ(lookups, (std::vector<std::string>{"TIL?"}));
  EXPECT_TRUE(fx.sink.samples().empty());
}

// The database is empty, so "$B" misses and is replaced by 300 noise samples, each between 88 and
// 167.
TEST_F(SynthTest, MissingShortUnitIsANoiseBurst) {
  startWith({});
  const Bytes out = spoken("b");
  ASSERT_EQ(out.size(), 300u);
  for (const uint8_t s : out) {
    EXPECT_GE(s, 88);
    EXPECT_LE(s, 167);
  }
  EXPECT_EQ(spoken("b k l").size(), 900u);    // three consonants, three bursts
  // splitToken plays "b" alone, then speaks "kl" whole, because a two-character token skips the
  // consonant splits.
  EXPECT_TRUE(spoken("bkl").size() == 300u);  // "b", then "$KL" has no fallback
}

TEST_F(SynthTest, TokensAreCutIntoSyllables) {
  startWith({});
  // The database is empty, so every lookup misses, and each list shows the fallback chain of every
  // syllable.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"tra", {"$T?", "$RA?", "$R?", "$A?"}},                 // leading cluster
      {"tchi", {"$TCHI?", "$TCH?", "$I?"}},                   // kept together
      {"karr", {"$KA?", "$K?", "$A?", "$RR?"}},               // final "rr"
      {"par", {"$PA?", "$P?", "$A?", "$R?"}},                 // final consonant
      {"may", {"$MA?", "$M?", "$A?", "$AY?", "$A?", "$Y?"}},  // vowel and glide
      // nasal diphthong: closed vowel at 0.6, then the nasal diphthong's fallbacks
      {"ma~w", {"$MACIRC?", "$M?", "$ACIRC?", "$AWTIL?", "$AWCIRC?", "$A?", "$WCIRC?", "$NN?"}},
      {"as", {"$A?", "$S?"}},  // final "s"
  };
  for (const auto& [token, expected] : cases) {
    spoken(token);
    EXPECT_EQ(lookups, expected) << token;
  }
}

TEST_F(SynthTest, SlashesJoinSyllablesUntilATokenGrowsLong) {
  startWith({{"$KA", filled(10, 1)}});
  spoken("[ k/a/ k/a]");
  EXPECT_EQ(lookups, (std::vector<std::string>{"$KA", "$KA"}));
  // The token "abcdefghi" ends at the slash and "ka" is read as the next token; the slash before
  // it also adds a word pause.
  spoken("[abcdefghi/ka]");  // nine characters: the slash ends the token
  EXPECT_EQ(lookups.back(), "$KA");
}

// With no cut, each "ka" adds 30000 samples. The first image holds two of them; the third unit
// goes into a second image at the end.
TEST_F(SynthTest, FullBufferIsPlayedAndNothingIsWrittenPastIt) {
  startWith({{"$KA", filled(30000, 40)}, {"$GA", filled(65000, 41)}});
  setDiphoneTiming(0, 0, 0);
  const Bytes out = spoken("ka ka ka");
  ASSERT_EQ(fx.sink.images.size(), 2u);  // the third unit did not fit
  EXPECT_EQ(fx.sink.images[0].size(), 44u + 60000u);
  EXPECT_EQ(out.size(), 90000u);
  // A header of an 8-bit mono 11025 Hz image with the right data size.
  const Bytes& first = fx.sink.images[0];
  EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "RIFF");
  // The data size is stored at bytes 40 to 43 and the sample rate at bytes 24 and 25, both
  // little-endian.
  EXPECT_EQ(first[40] | first[41] << 8 | first[42] << 16, 60000);
  EXPECT_EQ(first[24] | first[25] << 8, 11025);

  // A 65000-sample unit is spread over several images, and none of them reaches the buffer size.
  const Bytes big = spoken("ga");  // longer than one buffer: split
  EXPECT_EQ(big.size(), 65000u);
  for (const Bytes& image : fx.sink.images) EXPECT_LT(image.size(), kSampleBufferSize);
}

TEST_F(SynthTest, CutOffSpeechDropsTheRestOfTheText) {
  startWith({{"$KA", filled(40000, 50)}});
  setDiphoneTiming(0, 0, 0);
  // The sink reports a cut-off after its first image, so speakDiphones returns after the token
  // being spoken, and the buffered samples are never sent.
  fx.sink.stopAfter = 1;
  spoken("ka ka ka ka");
  EXPECT_EQ(fx.sink.images.size(), 1u);
}

TEST_F(SynthTest, RecordedUnitsComeFromWavFiles) {
  startWith({});
  using lq::testing::WavBuilder;
  // A list chunk before the data is skipped; chunk names ignore case.
  lq::testing::writeFile(fx.lettersDir() + "/_98.wav", WavBuilder()
                                                           .riff("riff")
                                                           .fmt(1, 1, 11025, 8)
                                                           .chunk("LIST", Bytes(6, 0))
                                                           .chunk("DATA", filled(70, 60))
                                                           .build());
  // The RIFF tag in lower case, a LIST chunk and an upper-case "DATA" chunk still give the 70
  // samples.
  EXPECT_EQ(spoken("_b"), filled(70, 60));
  // No data chunk, or an empty one: the unit is missing; a three-character
  // name has no fallback, a two-character one becomes noise.
  lq::testing::writeFile(fx.lettersDir() + "/_99.wav",
                         WavBuilder().riff().fmt(1, 1, 11025, 8).build());
  // "_c" looks up "_99", which has no data chunk; a three-character name has no noise fallback.
  EXPECT_TRUE(spoken("_c").empty());
  EXPECT_EQ(lookups, (std::vector<std::string>{"_99?"}));
  lq::testing::writeFile(fx.lettersDir() + "/_100.wav",
                         WavBuilder().riff().fmt(1, 1, 11025, 8).chunk("data", {}).build());
  EXPECT_TRUE(spoken("_d").empty());
  lq::testing::writeFile(fx.lettersDir() + "/_9.wav",
                         WavBuilder().riff().fmt(1, 1, 11025, 8).chunk("data", {}).build());
  // A tab has code 9, so "_9" is a two-character name: its empty data chunk counts as missing and
  // gives the 300-sample noise burst.
  EXPECT_EQ(spoken(std::string_view("_\t", 2)).size(), 300u);
}

// findDataChunk returns the data length and leaves the file at the first sample, byte 44 in a
// canonical image. It gives 0 for a "RIFX" tag, a missing fmt chunk, a chunk longer than the file,
// or a bare tag.
TEST(FindDataChunk, WalksTheChunksAndRefusesShortFiles) {
  lq::testing::TempDir dir;
  using lq::testing::WavBuilder;
  const auto probe = [&](const Bytes& image) {
    lq::testing::writeFile(dir.file("x.wav"), image);
    std::FILE* f = std::fopen(dir.file("x.wav").c_str(), "rb");
    const uint32_t length = findDataChunk(f);
    const long at = std::ftell(f);
    std::fclose(f);
    return std::make_pair(length, at);
  };
  EXPECT_EQ(probe(lq::testing::canonicalWav(11025, 8, 1, 10)), std::make_pair(10u, 44L));
  EXPECT_EQ(probe(WavBuilder()
                      .riff()
                      .fmt(1, 1, 11025, 8, 18)
                      .chunk("fact", Bytes(4, 0))
                      .chunk("data", Bytes(3, 9))
                      .build())
                .first,
            3u);
  EXPECT_EQ(
      probe(WavBuilder().riff("RIFX").fmt(1, 1, 11025, 8).chunk("data", Bytes(3)).build()).first,
      0u);
  EXPECT_EQ(probe(WavBuilder().riff().chunk("data", Bytes(3)).build()).first, 0u);
  // A chunk that claims more bytes than the file has.
  EXPECT_EQ(probe(WavBuilder().riff().fmt(1, 1, 11025, 8).chunkHeader("LIST", 5000).build()).first,
            0u);
  EXPECT_EQ(probe(Bytes{'R', 'I', 'F', 'F'}).first, 0u);
}

// Before diphoneStart and after diphoneFinish the sample buffer does not have its working size, so
// speakDiphones returns without flushing.
TEST_F(SynthTest, SpeakingBeforeStartOrAfterFinishIsSilent) {
  speakDiphones("ka");
  EXPECT_TRUE(fx.sink.images.empty());
  startWith({{"$KA", filled(10, 1)}});
  diphoneFinish();
  EXPECT_TRUE(spoken("[ k/a]").empty());
}

}  // namespace
}  // namespace lq::diphone
