// Joins that do not end well: stopped by a signal, a full disk, a removed
// folder; and the exit status of every way the program ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/destination_guard.h"
#include "app/joiner.h"
#include "app/joiner_fixture.h"
#include "app/joiner_test_support.h"
#include "speech/speech.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"
#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

using lq::testing::patternBytes;

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

// What a destination left behind must be: a header that describes exactly
// the whole frames that follow it.
void expectPlayable(const Bytes& file, const wav::PcmFormat& format, const Bytes& samples) {
  ASSERT_GE(file.size(), 44u);
  const Header h = headerOf(file);
  EXPECT_EQ(h.format, format);
  EXPECT_EQ(h.riffSize, file.size() - 8);
  EXPECT_EQ(h.dataSize, file.size() - 44);
  EXPECT_TRUE(dataOf(file) == samples);
}

// In the middle of a file the header lags behind the data written; a stop
// signal makes it describe the whole frames written, and cuts the rest.
TEST(DestinationGuard, AStopSignalInTheMiddleOfAFileLeavesAPlayableFile) {
  lq::testing::TempDir dir;
  const Bytes written = patternBytes(1003, 5);
  for (int signal : kStopSignals) {
    const std::string path = dir.file("parada.wav");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(signal, SIG_DFL);
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      guardDestination(fd);
      guardFormat(8000, 16, 2);
      commitDestination();
      // Seven bytes more than the count: a piece on its way.
      Bytes more = written;
      more.resize(1010, 0xEE);
      if (pwrite(fd, more.data(), more.size(), 44) != 1010) _exit(99);
      guardSamplesWritten(1003);
      raise(signal);
      _exit(98);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << " " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    expectPlayable(lq::testing::readFile(path), {1, 2, 8000, 32000, 4, 16},
                   Bytes(written.begin(), written.begin() + 1000));
  }
}

TEST_F(JoinerTest, AJoinStoppedBySignalLeavesWhatWasJoinedPlayable) {
  const Bytes a = patternBytes(3000, 1);
  put("a.wav", WavBuilder().riff().fmt(1, 1, 22050, 16).chunk("data", a).build());
  for (int signal : kStopSignals) {
    std::filesystem::remove(dir.file("saida.WAV"));
    PipedJoiner joiner(dir.path(), {std::begin(kStopSignals), std::end(kStopSignals)});
    ASSERT_GT(joiner.pid(), 0);
    joiner.type("saida\n\na.wav\n");
    ASSERT_TRUE(joiner.waitFor("a.wav\nOk\nNome do arquivo a juntar: ")) << joiner.seen();
    if (signal == SIGPIPE) {
      // The reader of the output goes away; the echo of the next name
      // meets a closed pipe.
      joiner.closeOutput();
      joiner.type("b.wav\n");
    } else {
      kill(joiner.pid(), signal);
    }
    const int status = joiner.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
    EXPECT_EQ(WTERMSIG(status), signal);
    expectPlayable(get("saida.WAV"), {1, 1, 22050, 44100, 2, 16}, a);
  }
}

// A tmpfs of a few pages stands for a full disk; mounting one needs root.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    std::filesystem::create_directory(path);
    mounted_ = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST_F(JoinerTest, AFullDiskStopsTheJoinWithAPlayableFile) {
  SmallDisk disk(dir.file("cheio"));
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const Bytes a = patternBytes(2 * 100000, 2);
  put("a.wav", WavBuilder().riff().fmt(1, 1, 44100, 16).chunk("data", a).build());
  const auto r = run("cheio/saida\n\na.wav\n");
  EXPECT_EQ(r.exitCode, kExitWriteFailed);
  EXPECT_NE(r.output.find("a.wav\nErro ao gravar arquivo, programa cancelado\n"), std::string::npos)
      << r.output;
  const Bytes out = get("cheio/saida.WAV");
  ASSERT_GT(out.size(), 44u);
  expectPlayable(out, {1, 1, 44100, 88200, 2, 16},
                 Bytes(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(out.size() - 44)));
}

TEST_F(JoinerTest, ExitStatusTellsHowTheProgramEnded) {
  put("a.wav", lq::testing::canonicalWav(8000, 8, 1, 40000));
  put("existe.WAV", Bytes(3));
  // A settings file that sends the synthesizer where it finds nothing.
  std::filesystem::create_directories(dir.file("cfg/loquax"));
  std::ofstream(dir.file("cfg/loquax/Loquax.ini")) << "[TRADUTOR]\ndirLetras=/nada/aqui\n";
  struct Case {
    const char* what;
    std::string shell;  // run before the program, in the same shell
    std::string input;
    std::vector<std::string> env;
    int status;
  };
  const std::vector<Case> cases = {
      {"joined", "", "saida\n\na.wav\n", {}, kExitJoined},
      {"no destination name", "", "", {}, kExitCancelled},
      {"replacing refused", "", "existe\nn\n", {}, kExitCancelled},
      {"not created", "", "nope/saida\n", {}, kExitNoDestination},
      {"write failed", "ulimit -f 8; ", "saida\n\na.wav\n", {}, kExitWriteFailed},
      {"speech did not start",
       "",
       "saida\n",
       {"XDG_CONFIG_HOME=" + dir.file("cfg")},
       speech::kSpeechStartFailedStatus},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.file("saida.WAV"));
    const std::string script = c.shell + "exec " + lq::testing::binPath("sndmerge");
    const auto r = lq::testing::runCommand("/bin/bash", {"-c", script}, c.input, dir.path(), c.env);
    EXPECT_EQ(r.exitCode, c.status) << c.what << "\n" << r.output;
  }
}

TEST_F(JoinerTest, ARemovedStartFolderIsToldAndNothingGoesElsewhere) {
  const std::string name = "lq_joiner_pasta_removida_" + std::to_string(getpid());
  const std::string script =
      "mkdir sumiu && cd sumiu && rmdir ../sumiu && exec " + lq::testing::binPath("sndmerge");
  const auto r = lq::testing::runCommand("/bin/bash", {"-c", script}, name + "\n", dir.path());
  EXPECT_NE(r.output.find("Não consegui ler o diretório atual\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Não consegui criar arquivo, programa cancelado\n"), std::string::npos);
  EXPECT_EQ(r.exitCode, kExitNoDestination);
  EXPECT_FALSE(lq::testing::fileExists("/" + name + ".WAV"));
}

class JoinerTerminalTest : public JoinerTest {
 protected:
  void SetUp() override {
    if (!lq::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  lq::testing::TempDir config;
};

// The alternate screen takes its text with it: a failure is written again
// on the normal screen, where the user can still read it.
TEST_F(JoinerTerminalTest, TheReasonForAFailureStaysOnTheScreen) {
  lq::testing::TmuxSession p("sndmerge", dir.path(), config.path(), 90, 30);
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  p.literal("nope/saida");
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), std::to_string(kExitNoDestination));
  const std::string screen = p.screen();
  EXPECT_NE(screen.find("Não consegui criar arquivo, programa cancelado"), std::string::npos)
      << screen;
  EXPECT_EQ(p.format("#{alternate_on}"), "0");
}

TEST_F(JoinerTerminalTest, AJoinStoppedInATerminalGivesTheTerminalBackAndAPlayableFile) {
  const Bytes a = patternBytes(1000, 3);
  put("a.wav", WavBuilder().riff().fmt(1, 2, 8000, 8).chunk("data", a).build());
  lq::testing::TmuxSession p("sndmerge", dir.path(), config.path(), 90, 30);
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  p.literal("saida");
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();
  p.literal("a.wav");
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForCount("Ok", 1)) << p.screen();
  kill(std::stoi(p.noted("pid")), SIGHUP);
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), std::to_string(128 + SIGHUP));
  EXPECT_EQ(p.format("#{alternate_on}"), "0");
  expectPlayable(get("saida.WAV"), {1, 2, 8000, 16000, 2, 8}, a);
}

}  // namespace
}  // namespace lq::joiner
