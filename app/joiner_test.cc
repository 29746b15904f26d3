// The joiner driven through a pipe, as a script would drive it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "app/joiner.h"
#include "app/joiner_fixture.h"
#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

using lq::testing::Bytes;
using lq::testing::WavBuilder;

// Each source holds 1000 or 3000 data bytes, so the result is a 44-byte header plus 4000 bytes
// (4044), with riffSize 4044 - 8 = 4036. Byte rate 88200 is 22050 Hz × 2 channels × 2 bytes, block
// align 4 is 2 × 2, and 4000 bytes at 88200 per second is well under one second, hence the closing
// sentence.
TEST_F(JoinerTest, JoinsTwoFilesAndWritesTheFinalHeader) {
  put("a.wav", lq::testing::canonicalWav(22050, 16, 2, 1000, 1));
  put("b.wav", lq::testing::canonicalWav(22050, 16, 2, 3000, 2));
  // An empty line for the folder keeps the current one. The end of input after b.wav ends the file
  // loop, which the output shows as an empty answer to the last prompt.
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
            "Nome do arquivo a juntar: \nFim do programa\n"
            "Dois arquivos juntados, menos de um segundo no total\n");
}

// Each typed name differs only in where a dot sits: in the file name, in a folder name, or
// nowhere. The last case is an absolute path.
TEST_F(JoinerTest, DestinationNamesAreCompleted) {
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory(dir.file("src.d"));
  std::filesystem::create_directory(dir.file("joao.silva"));
  put("src.d/a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  // Only the file name itself decides whether ".WAV" is added.
  struct Case {
    // typed is what the user enters and created is the path, relative to the test folder, where
    // the destination must appear.
    std::string typed, created;
  } cases[] = {{"saida", "saida.WAV"},
               {"saida.raw", "saida.raw"},
               {"sub/saida", "sub/saida.WAV"},
               {"joao.silva/saida", "joao.silva/saida.WAV"},
               {dir.file("joao.silva/outra"), "joao.silva/outra.WAV"}};
  for (const auto& c : cases) {
    // The source folder changes the current folder before the header is written.
    run(c.typed + "\nsrc.d\na.wav\n");
    const Bytes out = get(c.created);
    // 54 bytes is the 44-byte header plus the 10 samples of 8-bit mono. Finding the file at the
    // typed relative path shows it was opened before the move into src.d.
    ASSERT_EQ(out.size(), 54u) << c.typed;
    EXPECT_EQ(headerOf(out).dataSize, 10u) << c.typed;
  }
}

// Three answers are tried on the same 5-byte file. Enter and "não" both cancel and leave it
// untouched; only "s" lets a 54-byte result replace it.
TEST_F(JoinerTest, ExistingDestinationIsReplacedOnlyOnS) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  put("saida.WAV", Bytes(5, 'x'));
  auto r = run("saida\n\n");  // Enter cancels
  EXPECT_NE(r.output.find("Arquivo já existia, posso apagar ? \nPrograma cancelado\n"),
            std::string::npos);
  EXPECT_EQ(r.exitCode, kExitCancelled);
  EXPECT_EQ(get("saida.WAV"), Bytes(5, 'x'));
  r = run("saida\nnão\n");
  EXPECT_NE(r.output.find("posso apagar ? n\nPrograma cancelado"), std::string::npos);
  EXPECT_EQ(get("saida.WAV"), Bytes(5, 'x'));
  r = run("saida\ns\n\na.wav\n");
  EXPECT_NE(r.output.find("posso apagar ? s\nNome do diretório"), std::string::npos);
  EXPECT_EQ(get("saida.WAV").size(), 54u);
  EXPECT_EQ(r.exitCode, kExitJoined);
  // A file the user may not read still exists, and is not replaced unasked.
  put("fechado.WAV", Bytes(5, 'x'));
  // With owner_write as the only permission bit the file cannot be read, yet it must still count
  // as existing.
  std::filesystem::permissions(dir.file("fechado.WAV"), std::filesystem::perms::owner_write);
  r = run("fechado\n\n");
  EXPECT_NE(r.output.find("posso apagar ? \nPrograma cancelado"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(dir.file("fechado.WAV")), 5u);
}

// stereo.wav fixes the format. mono, rate and bits each differ in one field, giving three
// refusals, and nada.wav does not exist. Only stereo (400) and odd-align (200) join, for 600 data
// bytes.
TEST_F(JoinerTest, RefusedFilesAddNothing) {
  put("stereo.wav", lq::testing::canonicalWav(22050, 16, 2, 400, 1));
  put("mono.wav", lq::testing::canonicalWav(22050, 16, 1, 300));
  put("rate.wav", lq::testing::canonicalWav(44100, 16, 2, 300));
  put("bits.wav", lq::testing::canonicalWav(22050, 8, 2, 300));
  // Same rate, bits and channels: block align and byte rate are not compared.
  Bytes odd = lq::testing::canonicalWav(22050, 16, 2, 200, 3);
  // Offsets 32 and 28 of the canonical header hold block align and byte rate, set here to values
  // that cannot match the other fields.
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

// With no file joined, the output is the bare 44-byte header: riffSize 44 - 8 = 36, data 0.
TEST_F(JoinerTest, EscapeAtFirstPromptLeavesAnEmptyFileThatPlays) {
  const auto r = run("saida\n\n");
  const Bytes out = get("saida.WAV");
  ASSERT_EQ(out.size(), 44u);
  const Header h = headerOf(out);
  EXPECT_EQ(h.riffSize, 36u);
  EXPECT_EQ(h.dataSize, 0u);
  // The template's format: a player refuses a file of 0 channels.
  EXPECT_EQ(h.format, (wav::PcmFormat{1, 1, 11025, 11025, 1, 8}));
  EXPECT_NE(r.output.find("Fim do programa"), std::string::npos);
  EXPECT_EQ(r.exitCode, kExitJoined);
}

// After the destination and the empty folder line, the prompt is shown for two empty lines, for
// a.wav and for the escape line, making four. The escape line ends the loop, so never.wav is
// neither read nor echoed.
TEST_F(JoinerTest, EmptyLinePromptsAgainAndEscapeLineEnds) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  const auto r = run("saida\n\n\n\na.wav\n\x1b\nnever.wav\n");
  EXPECT_EQ(count(r.output, "Nome do arquivo a juntar: "), 4u);
  EXPECT_EQ(r.output.find("never"), std::string::npos);
  EXPECT_EQ(get("saida.WAV").size(), 54u);
}

// With no input at all the program stops after the first prompt, echoing nothing.
TEST_F(JoinerTest, NoDestinationNameEndsAtOnce) {
  const auto r = run("");
  EXPECT_EQ(r.exitCode, kExitCancelled);  // nothing was joined
  EXPECT_EQ(r.output, "Emendador de arquivos WAV\n\nInforme o nome do arquivo WAV de destino\n");
}

// The LIST chunk sits between fmt and data and must be passed over. Format tag 3 at 8000 Hz is
// refused before it can fix the format, so list.wav at 11025 Hz is accepted.
TEST_F(JoinerTest, ExtraChunksAreSkippedAndOtherFormatsDoNotFixTheFormat) {
  put("list.wav", WavBuilder()
                      .riff()
                      .fmt(1, 1, 11025, 8)
                      .chunk("LIST", Bytes(26, 'L'))
                      .chunk("data", lq::testing::patternBytes(100, 5))
                      .build());
  // Float samples of another rate: refused, so the next file fixes the format.
  put("float.wav", WavBuilder().riff().fmt(3, 1, 8000, 32).chunk("data", Bytes(64, 'F')).build());
  const auto r = run("saida\n\nfloat.wav\nlist.wav\n");
  EXPECT_NE(r.output.find("float.wav\nFormato de som não suportado, arquivo não juntado\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("list.wav\nOk\n"), std::string::npos);
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(headerOf(out).format.samplesPerSec, 11025u);
  EXPECT_EQ(dataOf(out), lq::testing::patternBytes(100, 5));
}

// Random bytes and an empty file are read but rejected as WAV. A folder and a device are reported
// as not found, so the destination stays a 44-byte empty file.
TEST_F(JoinerTest, GarbageAndNonFilesNeverCrash) {
  put("garbage.wav", lq::testing::patternBytes(5000, 9));
  put("empty.wav", {});
  std::filesystem::create_directory(dir.file("folder.wav"));
  const auto r = run("saida\n\ngarbage.wav\nempty.wav\nfolder.wav\n/dev/zero\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(count(r.output, "Arquivo não encontrado"), 2u);  // the folder and the device
  EXPECT_EQ(count(r.output, "Arquivo não é WAV válido, não foi juntado"), 2u);
  EXPECT_EQ(count(r.output, "Ok"), 0u);
  EXPECT_EQ(get("saida.WAV").size(), 44u);
}

// The first file's data, 5 MiB plus 12344 bytes, is not a multiple of a round buffer size. The
// join must carry the odd tail and start the second file right after it.
TEST_F(JoinerTest, LargeFilesAreCopiedExactly) {
  const Bytes a = lq::testing::canonicalWav(44100, 16, 2, 5 * 1048576 + 12344, 3);
  put("a.wav", a);
  put("b.wav", lq::testing::canonicalWav(44100, 16, 2, 1048576, 4));
  run("saida\n\na.wav\nb.wav\n");
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(headerOf(out).dataSize, 6u * 1048576 + 12344);
  // The data is compared through EXPECT_TRUE so that a mismatch does not make gtest print
  // megabytes of bytes.
  EXPECT_TRUE(dataOf(out) == concat({dataOf(a), lq::testing::patternBytes(1048576, 4)}));
}

TEST_F(JoinerTest, SourceFolderIsUsedOrKept) {
  std::filesystem::create_directory(dir.file("sons"));
  put("sons/x.wav", lq::testing::canonicalWav(8000, 8, 1, 7));
  // Blanks around the folder name are trimmed, so "  sons  " finds the sons folder.
  auto r = run("saida\n  sons  \nx.wav\n");
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize, 7u);
  // Without this removal the second run would be asked whether to replace saida.WAV, and "nowhere"
  // would be taken as that answer.
  std::filesystem::remove(dir.file("saida.WAV"));
  r = run("saida\nnowhere\nx.wav\n");
  EXPECT_NE(r.output.find("Diretório não foi achado, assumido o diretório atual\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("Arquivo não encontrado"), std::string::npos);
}

TEST_F(JoinerTest, DestinationIsNeverJoinedToItself) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 100));
  // The destination is named once relative to the folder and once by absolute path, and both must
  // be refused. The result is 144 bytes, 44 + 100 from a.wav alone.
  const auto r = run("saida\n\na.wav\nsaida.WAV\n" + dir.file("saida.WAV") + "\n");
  EXPECT_EQ(count(r.output, "Não posso juntar o arquivo de destino a ele mesmo\n"), 2u);
  const Bytes out = get("saida.WAV");
  EXPECT_EQ(out.size(), 144u);
  EXPECT_EQ(headerOf(out).dataSize, 100u);
}

// 0x80000000 is 2^31 bytes of 8-bit mono, the smallest data size that is refused.
TEST_F(JoinerTest, DataOfTwoGigabytesOrMoreIsRefused) {
  // A sparse file that really holds 2 GiB of samples.
  put("huge.wav", WavBuilder()
                      .riff()
                      .fmt(1, 1, 8000, 8)
                      .chunkHeader("data", 0x80000000u)
                      .raw(Bytes(10))
                      .build());
  // Growing the file to 44 + 2^31 makes it truly hold every declared byte, so the refusal comes
  // from the size and not from a short file.
  std::filesystem::resize_file(dir.file("huge.wav"), 44 + 0x80000000ull);
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 10));
  const auto r = run("saida\n\nhuge.wav\na.wav\n");
  EXPECT_NE(r.output.find("Arquivo grande demais, não foi juntado\n"), std::string::npos);
  EXPECT_EQ(get("saida.WAV").size(), 54u);
  EXPECT_EQ(headerOf(get("saida.WAV")).dataSize, 10u);
}

TEST_F(JoinerTest, FailuresToCreateOrDeleteCancel) {
  std::filesystem::create_directory(dir.file("pasta.wav"));
  // nope/ does not exist, so the destination cannot be created.
  auto r = run("nope/saida\n");
  EXPECT_NE(r.output.find("Não consegui criar arquivo, programa cancelado\n"), std::string::npos);
  EXPECT_EQ(r.exitCode, kExitNoDestination);
  // pasta.wav already has an extension and names a folder. It exists, "s" asks for it to be
  // deleted, and the deletion fails, leaving it in place.
  r = run("pasta.wav\ns\n");
  EXPECT_NE(r.output.find("Não consegui apagar, programa cancelado\n"), std::string::npos);
  EXPECT_EQ(r.exitCode, kExitNoDestination);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("pasta.wav")));
}

TEST_F(JoinerTest, WriteFailureCancelsAndLeavesTheSamplesWrittenPlayable) {
  put("a.wav", lq::testing::canonicalWav(8000, 16, 1, 40000, 6));
  // A file-size limit of 8 KiB makes the copy's writes fail.
  const std::string script = "ulimit -f 8; exec " + lq::testing::binPath("sndmerge");
  const auto r =
      lq::testing::runCommand("/bin/bash", {"-c", script}, "saida\n\na.wav\n", dir.path());
  EXPECT_EQ(r.exitCode, kExitWriteFailed);
  EXPECT_NE(r.output.find("a.wav\nErro ao gravar arquivo, programa cancelado\n"),
            std::string::npos);
  EXPECT_EQ(r.output.find("Fim do programa"), std::string::npos);
  const Bytes out = get("saida.WAV");
  ASSERT_GE(out.size(), 44u);
  const Header h = headerOf(out);
  EXPECT_EQ(h.format, (wav::PcmFormat{1, 1, 8000, 16000, 2, 16}));
  // After the failure the header is rewritten to the bytes actually on disk. The sizes must agree
  // with the file length and cut at a whole 2-byte sample.
  EXPECT_EQ(h.dataSize, out.size() - 44);
  EXPECT_EQ(h.riffSize, out.size() - 8);
  EXPECT_GT(h.dataSize, 0u);
  EXPECT_EQ(h.dataSize % 2, 0u);
  const Bytes samples = lq::testing::patternBytes(40000, 6);
  EXPECT_EQ(dataOf(out), Bytes(samples.begin(), samples.begin() + h.dataSize));
}

}  // namespace
}  // namespace lq::joiner

namespace lq::joiner {
namespace {

// The texts handed to speech during one run, from the event log; "k:" marks
// a typed key echoed by voice.
std::vector<std::string> spokenDuring(const std::string& input, const std::string& cwd,
                                      const std::string& log, const std::string& shell = {}) {
  // Removing the log first leaves only this run's events in it.
  std::filesystem::remove(log);
  if (shell.empty()) {
    lq::testing::runProgram("sndmerge", {}, input, cwd, {"LOQUAX_LOG=" + log});
  } else {
    lq::testing::runCommand("/bin/bash", {"-c", shell}, input, cwd, {"LOQUAX_LOG=" + log});
  }
  const Bytes bytes = lq::testing::readFile(log);
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> spoken;
  // Each " speak " entry is taken from just past its 7 characters to the end of its line. If the
  // last line has no newline, npos makes substr take the rest of the text.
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
  put("empty.wav", {});
  put("float.wav", WavBuilder().riff().fmt(3, 1, 8000, 32).chunk("data", Bytes(8)).build());
  const std::string log = dir.file("fala.log");
  const std::string prompt = "Nome do arquivo a juntar: ";
  // b.wav differs in rate, and the refusal names both rates. short.wav declares 20000 data bytes
  // but holds 10, so it is reported damaged yet still joined, with Ok. a.wav and short.wav make
  // the two files of the final count.
  EXPECT_EQ(spokenDuring("saida\nnowhere\na.wav\nb.wav\nc.wav\nshort.wav\nempty.wav\nfloat.wav\n"
                         "saida.WAV\n",
                         dir.path(), log),
            (Spoken{"Emendador de arquivos WAV",
                    "Informe o nome do arquivo WAV de destino",
                    "Nome do diretório que contém os arquivos",
                    "Diretório não foi achado, assumido o diretório atual",
                    prompt,
                    "Ok",
                    prompt,
                    "Arquivo incompatível com anterior",
                    "Este tem dezesseis mil hertz; o primeiro tem oito mil hertz",
                    prompt,
                    "Arquivo não encontrado",
                    prompt,
                    "Arquivo original danificado",
                    "Ok",
                    prompt,
                    "Arquivo não é WAV válido, não foi juntado",
                    prompt,
                    "Formato de som não suportado, arquivo não juntado",
                    prompt,
                    "Não posso juntar o arquivo de destino a ele mesmo",
                    prompt,
                    "Fim do programa",
                    "Dois arquivos juntados, menos de um segundo no total"}));
  // The previous run left saida.WAV behind. Its name and length are spoken before the replace
  // question, and "n" cancels.
  EXPECT_EQ(spokenDuring("saida\nn\n", dir.path(), log),
            (Spoken{"Emendador de arquivos WAV", "Informe o nome do arquivo WAV de destino",
                    "saida.WAV, menos de um segundo", "Arquivo já existia, posso apagar ? ",
                    "Programa cancelado"}));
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

TEST_F(JoinerTest, WriteFailureIsSpoken) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 40000));
  const std::string script = "ulimit -f 8; exec " + lq::testing::binPath("sndmerge");
  // The same 8 KiB limit as the write-failure test, run through bash so that speech is logged
  // until the program stops.
  const Spoken spoken = spokenDuring("saida\n\na.wav\n", dir.path(), dir.file("fala.log"), script);
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken.back(), "Erro ao gravar arquivo, programa cancelado");
}

}  // namespace
}  // namespace lq::joiner
