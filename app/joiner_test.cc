// The joiner driven through a pipe, as a script would drive it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

using lq::testing::Bytes;
using lq::testing::WavBuilder;

struct Header {
  uint32_t riffSize, dataSize;
  wav::PcmFormat format;
};

Header headerOf(const Bytes& file) {
  EXPECT_GE(file.size(), 44u);
  if (file.size() < 44) return {};
  return {wav::readLe32(file.data() + 4), wav::readLe32(file.data() + 40),
          wav::decodePcmFormat(file.data() + 20)};
}

Bytes dataOf(const Bytes& file) {
  return Bytes(file.begin() + 44, file.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class JoinerTest : public ::testing::Test {
 protected:
  lq::testing::RunResult run(const std::string& input) {
    return lq::testing::runProgram("sndmerge", {}, input, dir.path());
  }
  void put(const std::string& name, const Bytes& bytes) {
    lq::testing::writeFile(dir.file(name), bytes);
  }
  Bytes get(const std::string& name) { return lq::testing::readFile(dir.file(name)); }

  lq::testing::TempDir dir;
};

TEST_F(JoinerTest, JoinsTwoFilesAndWritesTheFinalHeader) {
  put("a.wav", lq::testing::canonicalWav(22050, 16, 2, 1000, 1));
  put("b.wav", lq::testing::canonicalWav(22050, 16, 2, 3000, 2));
  const auto r = run("saida\n\na.wav\nb.wav\n");
  EXPECT_EQ(r.exitCode, 0);
  const Bytes out = get("saida.WAV");
  ASSERT_EQ(out.size(), 4044u);
  const Header h = headerOf(out);
  EXPECT_EQ(h.dataSize, 4000u);
  EXPECT_EQ(h.riffSize, 4036u);
  EXPECT_EQ(h.format, (wav::PcmFormat{1, 2, 22050, 88200, 4, 16}));
  EXPECT_EQ(dataOf(out),
            concat({lq::testing::patternBytes(1000, 1), lq::testing::patternBytes(3000, 2)}));
  EXPECT_EQ(r.output,
            "Emendador de arquivos WAV\n\n"
            "Informe o nome do arquivo WAV de destino\nsaida\n"
            "Nome do diretório que contém os arquivos\n\n"
            "Nome do arquivo a juntar: a.wav\nOk\n"
            "Nome do arquivo a juntar: b.wav\nOk\n"
            "Nome do arquivo a juntar: \nFim do programa\n");
}

TEST_F(JoinerTest, DestinationNamesAreCompleted) {
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory(dir.file("src.d"));
  put("src.d/a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  struct Case {
    std::string typed, created;
  } cases[] = {{"saida", "saida.WAV"}, {"saida.raw", "saida.raw"}, {"sub/saida", "sub/saida.WAV"}};
  for (const auto& c : cases) {
    // The source folder changes the current folder before the header is written.
    run(c.typed + "\nsrc.d\na.wav\n");
    const Bytes out = get(c.created);
    ASSERT_EQ(out.size(), 54u) << c.typed;
    EXPECT_EQ(headerOf(out).dataSize, 10u) << c.typed;
  }
}

TEST_F(JoinerTest, ExistingDestinationIsReplacedOnlyOnS) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  put("saida.WAV", Bytes(5, 'x'));
  auto r = run("saida\n\n");  // Enter cancels
  EXPECT_NE(r.output.find("Arquivo já existia, posso apagar ? \nPrograma cancelado\n"),
            std::string::npos);
  EXPECT_EQ(get("saida.WAV"), Bytes(5, 'x'));
  r = run("saida\nnão\n");
  EXPECT_NE(r.output.find("posso apagar ? n\nPrograma cancelado"), std::string::npos);
  EXPECT_EQ(get("saida.WAV"), Bytes(5, 'x'));
  r = run("saida\ns\n\na.wav\n");
  EXPECT_NE(r.output.find("posso apagar ? s\nNome do diretório"), std::string::npos);
  EXPECT_EQ(get("saida.WAV").size(), 54u);
}

TEST_F(JoinerTest, RefusedFilesAddNothing) {
  put("stereo.wav", lq::testing::canonicalWav(22050, 16, 2, 400, 1));
  put("mono.wav", lq::testing::canonicalWav(22050, 16, 1, 300));
  put("rate.wav", lq::testing::canonicalWav(44100, 16, 2, 300));
  put("bits.wav", lq::testing::canonicalWav(22050, 8, 2, 300));
  // Same rate, bits and channels: block align and byte rate are not compared.
  Bytes odd = lq::testing::canonicalWav(22050, 16, 2, 200, 3);
  wav::writeLe16(odd.data() + 32, 9);
  wav::writeLe32(odd.data() + 28, 1);
  put("odd-align.wav", odd);
  const auto r =
      run("saida\n\nstereo.wav\nmono.wav\nrate.wav\nbits.wav\nnada.wav\nodd-align.wav\n");
  EXPECT_EQ(count(r.output, "Arquivo incompatível com anterior\n"), 3u);
  EXPECT_EQ(count(r.output, "nada.wav\nArquivo não encontrado\n"), 1u);
  EXPECT_EQ(count(r.output, "\nOk\n"), 2u);
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(headerOf(out).dataSize, 600u);
  EXPECT_EQ(dataOf(out),
            concat({lq::testing::patternBytes(400, 1), lq::testing::patternBytes(200, 3)}));
}

TEST_F(JoinerTest, EscapeAtFirstPromptLeavesAnEmptyCanonicalFile) {
  const auto r = run("saida\n\n");
  const Bytes out = get("saida.WAV");
  ASSERT_EQ(out.size(), 44u);
  const Header h = headerOf(out);
  EXPECT_EQ(h.riffSize, 36u);
  EXPECT_EQ(h.dataSize, 0u);
  EXPECT_EQ(h.format.samplesPerSec, 0u);
  EXPECT_EQ(h.format.channels, 0u);
  EXPECT_NE(r.output.find("Fim do programa"), std::string::npos);
}

TEST_F(JoinerTest, EmptyLinePromptsAgainAndEscapeLineEnds) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  const auto r = run("saida\n\n\n\na.wav\n\x1b\nnever.wav\n");
  EXPECT_EQ(count(r.output, "Nome do arquivo a juntar: "), 4u);
  EXPECT_EQ(r.output.find("never"), std::string::npos);
  EXPECT_EQ(get("saida.WAV").size(), 54u);
}

TEST_F(JoinerTest, NoDestinationNameEndsAtOnce) {
  const auto r = run("");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "Emendador de arquivos WAV\n\nInforme o nome do arquivo WAV de destino\n");
}

TEST_F(JoinerTest, ExtraChunksAndOtherFormats) {
  put("list.wav", WavBuilder()
                      .riff()
                      .fmt(1, 1, 11025, 8)
                      .chunk("LIST", Bytes(26, 'L'))
                      .chunk("data", lq::testing::patternBytes(100, 5))
                      .build());
  // A float file is answered "Ok" and brings no data; first, it fixes the format.
  put("float.wav", WavBuilder().riff().fmt(3, 1, 11025, 8).chunk("data", Bytes(64, 'F')).build());
  run("saida\n\nfloat.wav\nlist.wav\n");
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(headerOf(out).format.samplesPerSec, 11025u);
  EXPECT_EQ(dataOf(out), lq::testing::patternBytes(100, 5));
}

TEST_F(JoinerTest, GarbageAndNonFilesNeverCrash) {
  put("garbage.wav", lq::testing::patternBytes(5000, 9));
  put("empty.wav", {});
  std::filesystem::create_directory(dir.file("folder.wav"));
  const auto r = run("saida\n\ngarbage.wav\nempty.wav\nfolder.wav\n/dev/zero\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(count(r.output, "Arquivo não encontrado"), 2u);  // the folder and the device
  EXPECT_EQ(get("saida.WAV").size(), 44u);
}

// What the destination must hold when a source declares more data than it
// has: every piece is written whole, its unread part being what the copy
// buffer held before.
Bytes expectedShortCopy(const Bytes& available, uint32_t declared, size_t piece) {
  Bytes buffer(piece, 0), out;
  for (uint32_t done = 0; done < declared;) {
    const size_t n = std::min<size_t>(piece, declared - done);
    for (size_t i = 0; i < n && done + i < available.size(); ++i) buffer[i] = available[done + i];
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    done += static_cast<uint32_t>(n);
  }
  return out;
}

TEST_F(JoinerTest, ShortSourceIsReportedPerPieceAndStillFillsTheDeclaredSize) {
  struct Case {
    uint32_t declared, held;
    size_t messages;
  } cases[] = {{40000, 20000, 2}, {40000, 40000, 0}, {3 * 1048576 + 5, 1048576 + 100000, 123}};
  for (const auto& c : cases) {
    const Bytes held = lq::testing::patternBytes(c.held, 7);
    put("short.wav",
        WavBuilder().riff().fmt(1, 1, 8000, 8).chunkHeader("data", c.declared).raw(held).build());
    std::filesystem::remove(dir.file("saida.WAV"));
    const auto r = run("saida\n\nshort.wav\n");
    EXPECT_EQ(count(r.output, "Arquivo original danificado\n"), c.messages) << c.declared;
    const Bytes out = get("saida.WAV");
    EXPECT_EQ(headerOf(out).dataSize, c.declared);
    EXPECT_TRUE(dataOf(out) == expectedShortCopy(held, c.declared, 16384)) << c.declared;
  }
}

TEST_F(JoinerTest, LargeFilesAreCopiedExactly) {
  const Bytes a = lq::testing::canonicalWav(44100, 16, 2, 5 * 1048576 + 12345, 3);
  put("a.wav", a);
  put("b.wav", lq::testing::canonicalWav(44100, 16, 2, 1048576, 4));
  run("saida\n\na.wav\nb.wav\n");
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(headerOf(out).dataSize, 6u * 1048576 + 12345);
  EXPECT_TRUE(dataOf(out) == concat({dataOf(a), lq::testing::patternBytes(1048576, 4)}));
}

TEST_F(JoinerTest, SourceFolderIsUsedOrKept) {
  std::filesystem::create_directory(dir.file("sons"));
  put("sons/x.wav", lq::testing::canonicalWav(8000, 8, 1, 7));
  auto r = run("saida\n  sons  \nx.wav\n");
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize, 7u);
  std::filesystem::remove(dir.file("saida.WAV"));
  r = run("saida\nnowhere\nx.wav\n");
  EXPECT_NE(r.output.find("Diretório não foi achado, assumido o diretório atual\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("Arquivo não encontrado"), std::string::npos);
}

TEST_F(JoinerTest, DestinationIsNeverJoinedToItself) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 100));
  const auto r = run("saida\n\na.wav\nsaida.WAV\n" + dir.file("saida.WAV") + "\n");
  EXPECT_EQ(count(r.output, "Não posso juntar o arquivo de destino a ele mesmo\n"), 2u);
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(out.size(), 144u);
  EXPECT_EQ(headerOf(out).dataSize, 100u);
}

TEST_F(JoinerTest, DataOfTwoGigabytesOrMoreIsRefused) {
  put("huge.wav", WavBuilder()
                      .riff()
                      .fmt(1, 1, 8000, 8)
                      .chunkHeader("data", 0x80000000u)
                      .raw(Bytes(10))
                      .build());
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  const auto r = run("saida\n\nhuge.wav\na.wav\n");
  EXPECT_NE(r.output.find("Arquivo grande demais, não foi juntado\n"), std::string::npos);
  EXPECT_EQ(get("saida.WAV").size(), 54u);
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize, 10u);
}

TEST_F(JoinerTest, FailuresToCreateOrDeleteCancel) {
  std::filesystem::create_directory(dir.file("pasta.wav"));
  auto r = run("nope/saida\n");
  EXPECT_NE(r.output.find("Não consegui criar arquivo, programa cancelado\n"), std::string::npos);
  r = run("pasta.wav\ns\n");
  EXPECT_NE(r.output.find("Não consegui apagar, programa cancelado\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("pasta.wav")));
}

TEST_F(JoinerTest, WriteFailureCancelsWithAPlainLine) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 40000));
  // A file-size limit of 8 KiB makes the copy's writes fail.
  const std::string script = "trap '' XFSZ; ulimit -f 8; exec " + lq::testing::binPath("sndmerge");
  const auto r =
      lq::testing::runCommand("/bin/bash", {"-c", script}, "saida\n\na.wav\n", dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("a.wav\nErro ao gravar arquivo, programa cancelado\n"),
            std::string::npos);
  EXPECT_EQ(r.output.find("Fim do programa"), std::string::npos);
  const Bytes out = get("saida.WAV");
  ASSERT_GE(out.size(), 44u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 44), Bytes(44, 0));  // the placeholder stays
}

}  // namespace
}  // namespace lq::joiner

namespace lq::joiner {
namespace {

// The texts handed to speech during one run, from the event log; "k:" marks
// a typed key echoed by voice.
std::vector<std::string> spokenDuring(const std::string& input, const std::string& cwd,
                                      const std::string& log, const std::string& shell = {}) {
  std::filesystem::remove(log);
  if (shell.empty()) {
    lq::testing::runProgram("sndmerge", {}, input, cwd, {"LOQUAX_LOG=" + log});
  } else {
    lq::testing::runCommand("/bin/bash", {"-c", shell}, input, cwd, {"LOQUAX_LOG=" + log});
  }
  const Bytes bytes = lq::testing::readFile(log);
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> spoken;
  for (size_t at = text.find(" speak "); at != std::string::npos;
       at = text.find(" speak ", at + 1)) {
    spoken.push_back(text.substr(at + 7, text.find('\n', at) - at - 7));
  }
  return spoken;
}

using Spoken = std::vector<std::string>;

TEST_F(JoinerTest, EveryPromptAndMessageReachesSpeech) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  put("b.wav", lq::testing::canonicalWav(16000, 8, 1, 10));
  put("short.wav",
      WavBuilder().riff().fmt(1, 1, 8000, 8).chunkHeader("data", 20000).raw(Bytes(10)).build());
  put("huge.wav", WavBuilder().riff().fmt(1, 1, 8000, 8).chunkHeader("data", 0x80000000u).build());
  const std::string log = dir.file("fala.log");
  const std::string prompt = "Nome do arquivo a juntar: ";
  EXPECT_EQ(spokenDuring("saida\nnowhere\na.wav\nb.wav\nc.wav\nshort.wav\nhuge.wav\nsaida.WAV\n",
                         dir.path(), log),
            (Spoken{"Emendador de arquivos WAV",
                    "Informe o nome do arquivo WAV de destino",
                    "Nome do diretório que contém os arquivos",
                    "Diretório não foi achado, assumido o diretório atual",
                    prompt,
                    "Ok",
                    prompt,
                    "Arquivo incompatível com anterior",
                    prompt,
                    "Arquivo não encontrado",
                    prompt,
                    "Arquivo original danificado",
                    "Arquivo original danificado",
                    "Ok",
                    prompt,
                    "Arquivo grande demais, não foi juntado",
                    prompt,
                    "Não posso juntar o arquivo de destino a ele mesmo",
                    prompt,
                    "Fim do programa"}));
  EXPECT_EQ(spokenDuring("saida\nn\n", dir.path(), log),
            (Spoken{"Emendador de arquivos WAV", "Informe o nome do arquivo WAV de destino",
                    "Arquivo já existia, posso apagar ? ", "Programa cancelado"}));
  std::filesystem::create_directory(dir.file("pasta.wav"));
  EXPECT_EQ(spokenDuring("pasta.wav\ns\n", dir.path(), log).back(),
            "Não consegui apagar, programa cancelado");
  EXPECT_EQ(spokenDuring("nope/saida\n", dir.path(), log).back(),
            "Não consegui criar arquivo, programa cancelado");
}

TEST_F(JoinerTest, AMissingSoundDeviceIsToldOnALineOfItsOwn) {
  const auto r =
      lq::testing::runProgram("sndmerge", {}, "", dir.path(), {"LOQUAX_AUDIO=lq_no_such_device"});
  EXPECT_EQ(r.output,
            "Emendador de arquivos WAV\n"
            "Saída de som \"lq_no_such_device\" indisponível (Specified device identifier is out "
            "of range.); seguindo sem som.\n\n\n"
            "Informe o nome do arquivo WAV de destino\n");
}

TEST_F(JoinerTest, WriteFailureIsShownButNotSpoken) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 40000));
  const std::string script = "trap '' XFSZ; ulimit -f 8; exec " + lq::testing::binPath("sndmerge");
  const Spoken spoken = spokenDuring("saida\n\na.wav\n", dir.path(), dir.file("fala.log"), script);
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken.back(), "Nome do arquivo a juntar: ");
}

}  // namespace
}  // namespace lq::joiner
