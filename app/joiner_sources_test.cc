// Source files as recorders and ordinary tools write them, and files that
// only look like WAV files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/joiner.h"
#include "app/joiner_fixture.h"
#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

using lq::testing::patternBytes;

// Each layout is joined alone into a new destination. The input answers the destination name,
// leaves the folder prompt blank, then names the single source.
TEST_F(JoinerTest, RealWorldLayoutsAreJoinedWithTheirSamples) {
  struct Case {
    const char* what;
    Bytes file;
    wav::PcmFormat joined;  // what the destination's header must say
    Bytes samples;
  };
  // Sizes are whole frames: a 24-bit stereo frame is 6 bytes, so 500 frames make 3000 bytes; four
  // 16-bit channels make 8-byte frames.
  const Bytes stereo24 = patternBytes(6 * 500, 1);
  const Bytes quad16 = patternBytes(8 * 300, 2);
  const Bytes mono16 = patternBytes(2 * 1001, 3);
  // The expected byte rate is rate × channels × bytes per sample: 48000 × 2 × 3 = 288000 with
  // block 6, 44100 × 4 × 2 = 352800 with block 8, and 22050 × 1 × 2 = 44100 with block 2.
  const std::vector<Case> cases = {
      {"extensible, 24-bit stereo",
       WavBuilder()
           .riff()
           .raw(lq::testing::extensibleFmt(1, 2, 48000, 24))
           .chunk("data", stereo24)
           .build(),
       {1, 2, 48000, 288000, 6, 24},
       stereo24},
      {"extensible, 16-bit, four channels",
       WavBuilder()
           .riff()
           .raw(lq::testing::extensibleFmt(1, 4, 44100, 16))
           .chunk("LIST", Bytes(30, 'i'))
           .chunk("data", quad16)
           .build(),
       {1, 4, 44100, 352800, 8, 16},
       quad16},
      {"JUNK, bext and LIST before fmt",
       WavBuilder()
           .riff()
           .chunk("JUNK", Bytes(28))
           .chunk("bext", Bytes(602, 'b'))
           .chunk("LIST", Bytes(40, 'l'))
           .fmt(1, 1, 22050, 16)
           .chunk("data", mono16)
           .build(),
       {1, 1, 22050, 44100, 2, 16},
       mono16},
      {"odd chunk with its pad byte",
       WavBuilder()
           .riff()
           .fmt(1, 1, 22050, 16)
           .chunk("note", Bytes(5, 'n'), true)
           .chunk("data", mono16)
           .build(),
       {1, 1, 22050, 44100, 2, 16},
       mono16},
  };
  for (const auto& c : cases) {
    put("fonte.wav", c.file);
    // Removing the previous destination keeps the replace question from being asked and eating the
    // next input line.
    std::filesystem::remove(dir.file("saida.WAV"));
    const auto r = run("saida\n\nfonte.wav\n");
    EXPECT_NE(r.output.find("fonte.wav\nOk\n"), std::string::npos) << c.what << "\n" << r.output;
    const Bytes out = get("saida.WAV");
    const Header h = headerOf(out);
    EXPECT_EQ(h.format, c.joined) << c.what;
    EXPECT_EQ(h.dataSize, c.samples.size()) << c.what;
    EXPECT_TRUE(dataOf(out) == c.samples) << c.what;
  }
}

// Every refused file comes before the good one, so none of them may set the destination's format;
// bom.wav, at 16000 Hz, is the first accepted and fixes it.
TEST_F(JoinerTest, WhatIsNotUsablePcmIsRefusedAndTheNextFileFixesTheFormat) {
  const char* const notWav = "Arquivo não é WAV válido, não foi juntado";
  const char* const unsupported = "Formato de som não suportado, arquivo não juntado";
  struct Case {
    const char* name;
    Bytes file;
    const char* said;
  };
  const std::string text = "Lista de compras:\narroz\nfeijão\n";
  // Float, extensible float, A-law and 12-bit samples are valid WAV but unsupported; plain text,
  // an empty file, no data chunk, or a zero rate, channel count or bit depth are not WAV at all.
  const std::vector<Case> cases = {
      {"float.wav", WavBuilder().riff().fmt(3, 1, 44100, 32).chunk("data", Bytes(64)).build(),
       unsupported},
      {"xfloat.wav",
       WavBuilder()
           .riff()
           .raw(lq::testing::extensibleFmt(3, 2, 44100, 32))
           .chunk("data", Bytes(64))
           .build(),
       unsupported},
      {"alaw.wav", WavBuilder().riff().fmt(6, 1, 8000, 8).chunk("data", Bytes(64)).build(),
       unsupported},
      {"doze.wav", WavBuilder().riff().fmt(1, 1, 8000, 12).chunk("data", Bytes(64)).build(),
       unsupported},
      {"texto.wav", Bytes(text.begin(), text.end()), notWav},
      {"vazio.wav", {}, notWav},
      {"semdados.wav", WavBuilder().riff().fmt(1, 1, 8000, 8).chunk("LIST", Bytes(4)).build(),
       notWav},
      {"taxa0.wav", WavBuilder().riff().fmt(1, 1, 0, 8).chunk("data", Bytes(64)).build(), notWav},
      {"canais0.wav", WavBuilder().riff().fmt(1, 0, 8000, 8).chunk("data", Bytes(64)).build(),
       notWav},
      {"bits0.wav", WavBuilder().riff().fmt(1, 1, 8000, 0).chunk("data", Bytes(64)).build(),
       notWav},
  };
  std::string input = "saida\n\n";
  for (const auto& c : cases) {
    put(c.name, c.file);
    input += std::string(c.name) + "\n";
  }
  put("bom.wav", lq::testing::canonicalWav(16000, 16, 1, 200, 4));
  const auto r = run(input + "bom.wav\n");
  for (const auto& c : cases) {
    EXPECT_NE(r.output.find(std::string(c.name) + "\n" + c.said + "\n"), std::string::npos)
        << c.name << "\n"
        << r.output;
  }
  // Exactly one Ok: only bom.wav was joined.
  EXPECT_EQ(count(r.output, "Ok\n"), 1u);
  const Bytes out = get("saida.WAV");
  // 16000 × 1 channel × 2 bytes = 32000 bytes per second, block 2.
  EXPECT_EQ(headerOf(out).format, (wav::PcmFormat{1, 1, 16000, 32000, 2, 16}));
  EXPECT_EQ(dataOf(out), patternBytes(200, 4));
}

TEST_F(JoinerTest, ASourceShorterThanItsHeaderSaysGivesWhatItHolds) {
  struct Case {
    const char* what;
    uint16_t bits, channels;
    uint32_t declared, held;
    uint32_t appended;  // whole frames of what is held
  };
  // Each data chunk declares more than the file holds. With 16-bit stereo a frame is 4 bytes, so
  // 1003 held bytes give 250 whole frames, 1000 bytes appended and the last 3 dropped.
  const Case cases[] = {
      {"half of what it declares", 8, 1, 40000, 20000, 20000},
      {"3 KB declaring 1.8 GB", 16, 2, 1800000000u, 3000, 3000},
      {"cut in the middle of a frame", 16, 2, 4000, 1003, 1000},
      {"declaring 4 GiB", 8, 1, 0xFFFFFFFFu, 5000, 5000},
  };
  for (const auto& c : cases) {
    const Bytes held = patternBytes(c.held, 7);
    put("curto.wav", WavBuilder()
                         .riff()
                         .fmt(1, c.channels, 8000, c.bits)
                         .chunkHeader("data", c.declared)
                         .raw(held)
                         .build());
    put("depois.wav", lq::testing::canonicalWav(8000, c.bits, c.channels, 400, 8));
    std::filesystem::remove(dir.file("saida.WAV"));
    const auto r = run("saida\n\ncurto.wav\ndepois.wav\n");
    // The damage is told once, and Ok still follows: what the file holds is joined.
    EXPECT_EQ(count(r.output, "Arquivo original danificado\n"), 1u) << c.what;
    EXPECT_NE(r.output.find("curto.wav\nArquivo original danificado\nOk\n"), std::string::npos)
        << c.what << "\n"
        << r.output;
    const Bytes out = get("saida.WAV");
    // The destination's data is what curto.wav gave plus depois.wav's 400 bytes, e.g. 1000 + 400 =
    // 1400 for the cut frame.
    EXPECT_EQ(headerOf(out).dataSize, c.appended + 400) << c.what;
    // Never a byte that did not come from a source, and the next file
    // starts on a frame boundary.
    EXPECT_TRUE(dataOf(out) ==
                concat({Bytes(held.begin(), held.begin() + c.appended), patternBytes(400, 8)}))
        << c.what;
  }
}

// Three bytes are less than one 4-byte stereo 16-bit frame, so nothing is appended.
TEST_F(JoinerTest, ASourceWithNoWholeFrameAppendsNothing) {
  put("nada.wav",
      WavBuilder().riff().fmt(1, 2, 8000, 16).chunkHeader("data", 4000).raw(Bytes(3)).build());
  const auto r = run("saida\n\nnada.wav\n");
  // No Ok comes between the warning and the next prompt.
  EXPECT_NE(r.output.find("nada.wav\nArquivo original danificado\nNome"), std::string::npos)
      << r.output;
  EXPECT_EQ(count(r.output, "Ok"), 0u);
  // The destination stays a bare 44-byte header.
  EXPECT_EQ(get("saida.WAV").size(), 44u);
}

}  // namespace
}  // namespace lq::joiner
