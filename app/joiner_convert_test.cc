// Files of another format than the first, through a pipe: refused as ever,
// unless --converter says to convert them without asking.
#include <gtest/gtest.h>

#include "app/joiner_fixture.h"
#include "testing/pcm_signals.h"
#include "wav/pcm_convert.h"

namespace lq::joiner {
namespace {

using wav::SampleFormat;

class ConvertTest : public JoinerTest {
 protected:
  lq::testing::RunResult join(const std::vector<std::string>& args, const std::string& input) {
    return lq::testing::runProgram("sndmerge", args, input, dir.path(), {"LOQUAX_AUDIO=nulo"});
  }
  void putWav(const std::string& name, const SampleFormat& f, const Bytes& samples) {
    put(name, lq::testing::wavOf(f, samples));
  }
};

TEST_F(ConvertTest, WithoutTheOptionAPipeIsAskedNothingAndTheFileIsRefused) {
  putWav("a.wav", {22050, 1, 16}, lq::testing::sineSamples({22050, 1, 16}, 1000, 440));
  putWav("b.wav", {44100, 1, 16}, lq::testing::sineSamples({44100, 1, 16}, 1000, 440));
  const auto r = join({}, "saida\n\na.wav\nb.wav\ns\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Converter para o formato do primeiro?"), std::string::npos);
  EXPECT_EQ(count(r.output, "Arquivo incompatível com anterior"), 1u) << r.output;
  // "s" was taken as a file name, as before.
  EXPECT_EQ(count(r.output, "Arquivo não encontrado"), 1u) << r.output;
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize, 2000u);
}

// Rate, channels and sample size each converted, in the order given; every
// converted file is the same sound at the first file's format.
TEST_F(ConvertTest, WithTheOptionEveryFileJoinsInTheFirstFilesFormat) {
  const SampleFormat first{22050, 2, 16};
  const struct {
    const char* name;
    SampleFormat format;
  } files[] = {{"a.wav", first},
               {"b.wav", {48000, 1, 24}},
               {"c.wav", {8000, 2, 8}},
               {"d.wav", {22050, 6, 32}}};
  Bytes expected;
  std::string input = "saida\n\n";
  for (const auto& f : files) {
    const Bytes samples = lq::testing::sineSamples(f.format, f.format.rate / 2, 440, 0.4);
    putWav(f.name, f.format, samples);
    const Bytes part = wav::convertWhole(f.format, first, samples);
    expected.insert(expected.end(), part.begin(), part.end());
    input += std::string(f.name) + "\n";
  }
  const auto r = join({"--converter"}, input);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(count(r.output, "Ok"), 4u) << r.output;
  EXPECT_EQ(count(r.output, "Arquivo incompatível com anterior"), 3u) << r.output;
  EXPECT_EQ(r.output.find("saturad"), std::string::npos) << r.output;
  const Bytes out = get("saida.WAV");
  const Header h = headerOf(out);
  EXPECT_EQ(h.format.samplesPerSec, 22050u);
  EXPECT_EQ(h.format.channels, 2);
  EXPECT_EQ(h.format.bitsPerSample, 16);
  EXPECT_EQ(h.dataSize, expected.size());
  EXPECT_EQ(dataOf(out), expected);
  // Each file is a quarter second at 22050 Hz; the second one, made at
  // 48000 Hz in 24 bits, is the same 440 Hz sine on both channels.
  const size_t quarter = 22050 / 2 * first.frameBytes();
  const Bytes second(expected.begin() + static_cast<long>(quarter),
                     expected.begin() + static_cast<long>(2 * quarter));
  const Bytes reference = lq::testing::sineSamples({22050, 1, 16}, 22050 / 2, 440, 0.4);
  for (int channel = 0; channel < 2; ++channel) {
    EXPECT_GT(lq::testing::snrDb(lq::testing::channelOf(reference, {22050, 1, 16}, 0),
                                 lq::testing::channelOf(second, first, channel), 500),
              60);
  }
}

// A full-scale 16-bit file into an 8-bit join: the top samples clip, and the
// user is told how many.
TEST_F(ConvertTest, ClippedSamplesAreCountedAloud) {
  putWav("a.wav", {11025, 1, 8}, Bytes(100, 128));
  Bytes loud;
  for (int i = 0; i < 50; ++i) {
    loud.push_back(0xFF);
    loud.push_back(0x7F);  // 32767: rounds to 128 steps of 8 bits, one too many
    loud.push_back(0x00);
    loud.push_back(0x00);
  }
  putWav("b.wav", {11025, 1, 16}, loud);
  const auto r = join({"--converter"}, "saida\n\na.wav\nb.wav\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("50 amostras saturadas na conversão\nOk"), std::string::npos) << r.output;
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize, 200u);
}

// A file that holds less than its header says is converted as far as it
// goes, and said to be damaged.
TEST_F(ConvertTest, ADamagedFileIsConvertedAsFarAsItGoes) {
  putWav("a.wav", {8000, 1, 16}, lq::testing::sineSamples({8000, 1, 16}, 800, 440));
  const SampleFormat other{16000, 1, 16};
  const Bytes samples = lq::testing::sineSamples(other, 1600, 440);
  Bytes image = lq::testing::wavOf(other, samples);
  image.resize(image.size() - 1600);  // the last 800 frames gone
  put("b.wav", image);
  const auto r = join({"--converter"}, "saida\n\na.wav\nb.wav\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Arquivo original danificado\nOk"), std::string::npos) << r.output;
  const Bytes held(samples.begin(), samples.begin() + 1600);
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize,
            1600u + wav::convertWhole(other, {8000, 1, 16}, held).size());
}

}  // namespace
}  // namespace lq::joiner
