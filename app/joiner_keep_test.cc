// Replacing a destination loses nothing until something was joined; what
// differs in a refused file; and the summary at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>

#include "app/destination_guard.h"
#include "app/joiner.h"
#include "app/joiner_fixture.h"
#include "app/joiner_test_support.h"
#include "testing/test_support.h"

namespace lq::joiner {
namespace {

using lq::testing::canonicalWav;
using lq::testing::patternBytes;

// The folder's names, so that nothing left behind goes unseen.
std::vector<std::string> namesIn(const std::string& folder) {
  // Sorted, so the comparisons do not depend on the order the directory lists its entries in.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class KeepTest : public JoinerTest {
 protected:
  void SetUp() override {
    // At 8000 Hz, 8 bits, mono, one second is 8000 bytes, so 600000 bytes last 75 seconds.
    old = canonicalWav(8000, 8, 1, 8000 * 75, 7);  // a minute and fifteen seconds
    put("saida.WAV", old);
    put("a.wav", canonicalWav(22050, 16, 1, 2000, 1));
  }
  Bytes old;
};

TEST_F(KeepTest, TheQuestionNamesTheFileAndItsLength) {
  // Answering n to the delete question cancels the program, after the old file's name and length
  // have been said.
  const auto r = run("saida\nn\n");
  EXPECT_NE(r.output.find("saida\nsaida.WAV, um minuto e quinze segundos\n"
                          "Arquivo já existia, posso apagar ? n\nPrograma cancelado\n"),
            std::string::npos)
      << r.output;
  // A file with no WAV header is still named at the question, and is said not to be WAV.
  put("nota.WAV", patternBytes(100, 1));
  EXPECT_NE(run("nota\nn\n").output.find("nota.WAV, não é um arquivo WAV\nArquivo já existia"),
            std::string::npos);
}

TEST_F(KeepTest, YesThenNothingJoinedLeavesTheOldFileAsItWas) {
  // Escape, the end of the input, and files that are all refused.
  put("texto.wav", patternBytes(300, 2));
  // Three ways to end without appending anything. Each must leave the old bytes identical and no
  // extra file beside them.
  for (const std::string input :
       {"saida\ns\n\n\x1b\n", "saida\ns\n\n", "saida\ns\n\ntexto.wav\n"}) {
    const auto r = run(input);
    EXPECT_EQ(r.exitCode, kExitJoined) << r.output;
    EXPECT_NE(r.output.find("Fim do programa\n"
                            "Nenhum arquivo juntado, o arquivo anterior ficou como estava\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(get("saida.WAV") == old);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.wav", "saida.WAV", "texto.wav"}));
  }
}

TEST_F(KeepTest, TheFirstAppendPutsTheNewFileInTheOldOnesPlaceKeepingLinkAndMode) {
  // The destination is a symlink into another folder, pointing at a file with mode 0640. The join
  // must write through the link, keep the mode, and leave nothing else in that folder.
  std::filesystem::create_directory(dir.file("real"));
  std::filesystem::rename(dir.file("saida.WAV"), dir.file("real/guardado.WAV"));
  std::filesystem::create_symlink("real/guardado.WAV", dir.file("saida.WAV"));
  chmod(dir.file("real/guardado.WAV").c_str(), 0640);
  const auto r = run("saida\ns\n\na.wav\n");
  EXPECT_EQ(r.exitCode, kExitJoined) << r.output;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("saida.WAV")));
  const Bytes joined = get("real/guardado.WAV");
  EXPECT_EQ(headerOf(joined).dataSize, 2000u);
  EXPECT_TRUE(dataOf(joined) == patternBytes(2000, 1));
  struct stat st {};
  ASSERT_EQ(stat(dir.file("real/guardado.WAV").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(namesIn(dir.file("real")), std::vector<std::string>{"guardado.WAV"});
}

TEST_F(KeepTest, AWriteErrorBeforeTheFirstAppendKeepsTheOldFile) {
  put("grande.wav", canonicalWav(8000, 8, 1, 40000, 3));
  // ulimit -f caps what the shell's child may write at 8 blocks, far below grande.wav's 40000
  // sample bytes. The write fails before the first append completes.
  const std::string script = "ulimit -f 8; exec " + lq::testing::binPath("sndmerge");
  const auto r =
      lq::testing::runCommand("/bin/bash", {"-c", script}, "saida\ns\n\ngrande.wav\n", dir.path());
  // The exit code and the two-line message are those abandonOnWriteError gives while the old file
  // is still kept.
  EXPECT_EQ(r.exitCode, kExitWriteFailed);
  EXPECT_NE(r.output.find("grande.wav\nErro ao gravar arquivo, programa cancelado\n"
                          "O arquivo anterior ficou como estava\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(get("saida.WAV") == old);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.wav", "grande.wav", "saida.WAV"}));
}

TEST_F(KeepTest, AKillBeforeTheFirstAppendKeepsTheOldFile) {
  for (int signal : {SIGKILL, SIGTERM, SIGHUP}) {
    PipedJoiner joiner(dir.path(), {SIGTERM, SIGHUP});
    ASSERT_GT(joiner.pid(), 0);
    joiner.type("saida\ns\n\n");
    // The signal arrives at the first source prompt: after the replacement was begun, before any
    // append.
    ASSERT_TRUE(joiner.waitFor("Nome do arquivo a juntar: ")) << joiner.seen();
    kill(joiner.pid(), signal);
    const int status = joiner.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(get("saida.WAV") == old) << strsignal(signal);
    std::vector<std::string> names = namesIn(dir.path());
    // Where the file system cannot make a file without a name, the new
    // file has a hidden one, which only a kill leaves behind.
    if (signal == SIGKILL) std::erase_if(names, [](const auto& n) { return n.starts_with("."); });
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "saida.WAV"})) << strsignal(signal);
  }
}

// The new file's own name, where it has one, goes with a stop signal.
TEST(DestinationGuard, AStopSignalRemovesTheNameOfANewFileNotYetInPlace) {
  lq::testing::TempDir dir;
  const std::string path = dir.file(".saida.WAV.novo");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGTERM, SIG_DFL);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    guardDestination(fd);
    if (!guardTemporaryName(path.c_str())) _exit(97);
    raise(SIGTERM);
    _exit(98);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // The name registered with guardTemporaryName is gone once the child has died of SIGTERM.
  EXPECT_FALSE(lq::testing::fileExists(path));
}

TEST_F(JoinerTest, AJoinOfNothingWithoutAnOldFileStillLeavesAnEmptyWav) {
  const auto r = run("saida\n\n");
  // 44 bytes: a header alone, with no samples.
  EXPECT_EQ(get("saida.WAV").size(), 44u);
  EXPECT_NE(r.output.find("Fim do programa\nNenhum arquivo juntado\n"), std::string::npos)
      << r.output;
}

TEST_F(JoinerTest, ARefusedFileIsToldWhatSetsItApart) {
  // stereo.wav sets the format. mono.wav differs in rate and channels, oito.wav only in bits, and
  // only the differing traits are spoken.
  put("stereo.wav", canonicalWav(22050, 16, 2, 400, 1));
  put("mono.wav", canonicalWav(11025, 16, 1, 300));
  put("oito.wav", canonicalWav(22050, 8, 2, 300));
  const auto r = run("saida\n\nstereo.wav\nmono.wav\noito.wav\n");
  EXPECT_NE(r.output.find("mono.wav\nArquivo incompatível com anterior\n"
                          "Este tem onze mil e vinte e cinco hertz, mono; o primeiro tem vinte "
                          "e dois mil e cinqüenta hertz, estéreo\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("oito.wav\nArquivo incompatível com anterior\n"
                          "Este tem oito bits; o primeiro tem dezesseis bits\n"),
            std::string::npos)
      << r.output;
}

TEST_F(JoinerTest, TheEndSaysHowManyFilesWentInAndHowLongTheyLast) {
  // 133 seconds of 8000 Hz mono 8-bit, in two files; a refused one between.
  put("um.wav", canonicalWav(8000, 8, 1, 8000 * 100, 1));
  put("dois.wav", canonicalWav(8000, 8, 1, 8000 * 33, 2));
  put("outro.wav", canonicalWav(16000, 8, 1, 100, 3));
  // outro.wav differs in rate, so it is refused and counts for nothing. 100 plus 33 seconds gives
  // two minutes and thirteen.
  auto r = run("saida\n\num.wav\noutro.wav\ndois.wav\n");
  EXPECT_EQ(r.exitCode, kExitJoined);
  EXPECT_TRUE(r.output.ends_with(
      "Fim do programa\nDois arquivos juntados, dois minutos e treze segundos no total\n"))
      << r.output;
  std::filesystem::remove(dir.file("saida.WAV"));
  r = run("saida\n\ndois.wav\n");
  // dois.wav alone holds 264000 bytes at 8000 bytes a second, which is thirty-three seconds.
  EXPECT_TRUE(r.output.ends_with("Um arquivo juntado, trinta e três segundos no total\n"))
      << r.output;
  // A file converted to the first one's format counts as any other.
  std::filesystem::remove(dir.file("saida.WAV"));
  // With --converter, outro.wav joins. Its 100 bytes last far under a second, so the count rises
  // to two while the total stays at thirty-three seconds.
  r = lq::testing::runProgram("sndmerge", {"--converter"}, "saida\n\ndois.wav\noutro.wav\n",
                              dir.path());
  EXPECT_TRUE(r.output.ends_with("Dois arquivos juntados, trinta e três segundos no total\n"))
      << r.output;
}

}  // namespace
}  // namespace lq::joiner
