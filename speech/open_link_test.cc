/*
 * Tests how a target becomes a command line and how that command is started. A fixture points
 * XDG_CONFIG_HOME at a temporary folder, writes Loquax.ini there, and resets the ini cache and the
 * system-actions state around each test, so settings and the desktop opener do not carry over
 * between tests. The command test only compares argv. The start tests stand in shell scripts for
 * the programs; each script records its arguments, folder, standard input and session, and the
 * test reads that record back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini.h"
#include "speech/speech.h"
#include "speech/system_actions.h"
#include "testing/recording_output.h"
#include "testing/test_support.h"

namespace lq::speech {
namespace {

class OpenLinkTest : public ::testing::Test {
 protected:
  // Both the old value and whether it existed are kept, so TearDown can tell an empty variable
  // from a missing one.
  void SetUp() override {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    savedHome_ = home ? home : "";
    hadHome_ = home != nullptr;
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    std::filesystem::create_directories(config_.file("loquax"));
    // Reset after the variable changes, as later reads must look in the new config folder.
    ini::resetIni();
    resetSystemActions();
    // The start tests change the working folder; TearDown puts this one back.
    savedCwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(savedCwd_);
    resetSystemActions();
    if (hadHome_) {
      setenv("XDG_CONFIG_HOME", savedHome_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    ini::resetIni();
  }

  // Each call replaces the whole file under a single [LOQUAX] header and resets the ini cache so
  // the new lines are read.
  void settings(const std::string& lines) {
    std::ofstream(config_.file("loquax/Loquax.ini")) << "[LOQUAX]\n" << lines;
    ini::resetIni();
  }

  // A program that writes its arguments, its folder, its standard input and
  // its session to record.txt in the work folder, one line each.
  std::string recorder(const std::string& name) {
    const std::string path = work_.file(name);
    const std::string out = work_.file("record.txt");
    // The record goes to a ".part" file that is then renamed, so recorded() never reads a
    // half-written record.
    std::ofstream(path) << "#!/bin/sh\n"
                        << "{ for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                        << "  printf 'cwd=%s\\nstdin=%s\\nsid=%s\\n' \"$(pwd)\" "
                           "\"$(readlink /proc/$$/fd/0)\" \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                        << "} > '" << out << ".part' && mv '" << out << ".part' '" << out << "'\n";
    // Without the execute bit exec fails and openLink beeps instead of running the script.
    chmod(path.c_str(), 0755);
    return path;
  }

  // What the recorder wrote, once it has; empty after five seconds.
  std::vector<std::string> recorded() {
    const std::string path = work_.file("record.txt");
    // 250 tries of 20 ms make the five seconds; the script runs detached, so there is no process
    // to wait for.
    for (int i = 0; i < 250 && !testing::fileExists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removed so that the next case cannot read this case's record.
    std::filesystem::remove(path);
    return lines;
  }

  testing::TempDir config_;
  testing::TempDir work_;
  std::string savedHome_;
  bool hadHome_ = false;
  std::filesystem::path savedCwd_;
};

using Argv = std::vector<std::string>;

TEST_F(OpenLinkTest, EachKindOfTargetGoesToItsProgramAsOneArgument) {
  // The last key shows an extension with a non-ASCII letter being matched after upper-casing, with
  // both program and target converted to UTF-8.
  settings("PROG.HTM=navegador\nPROG.TXT=/usr/bin/editor\nPROG.\xc7X=cedilha\n");
  struct Case {
    const char* target;
    std::string cwd;
    Argv argv;
  } cases[] = {
      {"http://x.org/a?b=1&c=2", "/w", {"navegador", "http://x.org/a?b=1&c=2"}},
      {"HTTPS://x.org", "/w", {"navegador", "HTTPS://x.org"}},
      {"www.exemplo.com.br", "/w", {"navegador", "www.exemplo.com.br"}},
      {"wwwx.txt", "/w", {"/usr/bin/editor", "wwwx.txt"}},
      {"carta.txt", "/w", {"/usr/bin/editor", "carta.txt"}},
      {"carta.TxT", "/w", {"/usr/bin/editor", "carta.TxT"}},
      {"a.txt; rm -rf ~", "/w", {"/usr/bin/editor", "a.txt; rm -rf ~"}},
      {"$(reboot).txt", "/w", {"/usr/bin/editor", "$(reboot).txt"}},
      {"-rf.txt", "/w", {"/usr/bin/editor", "./-rf.txt"}},
      {"docs.old/carta.txt", "/w", {"/usr/bin/editor", "docs.old/carta.txt"}},
      {"can\xe7\xe3o.\xe7x", "/w", {"cedilha", "can\xc3\xa7\xc3\xa3o.\xc3\xa7x"}},
      {"planilha.ods", "/w", {"xdg-open", "planilha.ods"}},
      {"LEIAME", "/w", {"xdg-open", "LEIAME"}},
      {"jogo.exe", "/home/ana", {"/home/ana/jogo.exe"}},
      {"jogo.COM", "/", {"/jogo.COM"}},
      {"bin/jogo.exe", "/home/ana/", {"/home/ana/bin/jogo.exe"}},
      {"/opt/jogos/jogo.exe", "/home/ana", {"/opt/jogos/jogo.exe"}},
  };
  // Only argv is compared; nothing is started here.
  for (const Case& c : cases) {
    EXPECT_EQ(linkCommand(c.target, c.cwd).argv, c.argv) << c.target;
  }
  // Without a browser set, a web address goes to the desktop's opener.
  settings("");
  // After resetSystemActions the opener is "xdg-open", as the expected argv shows.
  EXPECT_EQ(linkCommand("www.x.org", "/").argv, (Argv{"xdg-open", "www.x.org"}));
}

TEST_F(OpenLinkTest, ProgramsStartDetachedInTheCurrentFolderWithoutAShell) {
  // The recorder captures everything said or played, so a beep would appear as an event.
  testing::RecordingOutput& out = testing::installRecorder(config_.path());
  // The folder each child starts in and the path built for a relative ".exe" both come from this
  // working folder.
  std::filesystem::current_path(work_.path());
  const std::string cwd = std::filesystem::current_path().string();
  const std::string browser = recorder("navegador");
  const std::string editor = recorder("editor");
  // Set after SetUp's reset; "a.odt; touch invadido" has no PROG.ODT setting, so it reaches this
  // script.
  systemActionsState().desktopOpener = recorder("abridor");
  // Found through the working folder, since linkCommand joins cwd and a relative ".exe" name; it
  // is started with no arguments.
  recorder("jogo.exe");
  settings("PROG.HTM=" + browser + "\nPROG.TXT=" + editor + "\n");
  struct Case {
    const char* target;
    std::vector<std::string> args;
  } cases[] = {
      {"http://x.org/?a=1&b=2", {"arg=http://x.org/?a=1&b=2"}},
      {"carta.txt", {"arg=carta.txt"}},
      {"a.odt; touch invadido", {"arg=a.odt; touch invadido"}},
      {"jogo.exe", {}},
  };
  // The test's own session, which each started program must not share.
  const std::string session = std::to_string(getsid(0));
  for (const Case& c : cases) {
    out.events.clear();
    openLink(c.target);
    std::vector<std::string> expected = c.args;
    expected.push_back("cwd=" + cwd);
    expected.push_back("stdin=/dev/null");
    const std::vector<std::string> lines = recorded();
    // One line per argument, then cwd and stdin, plus the session line that is checked separately.
    ASSERT_EQ(lines.size(), expected.size() + 1) << c.target;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lines.begin())) << c.target;
    EXPECT_NE(lines.back(), "sid=" + session) << c.target;  // a session of its own
    EXPECT_TRUE(out.events.empty()) << c.target;            // nothing said
  }
  EXPECT_FALSE(testing::fileExists(work_.file("invadido")));
  // No child is left behind to become a zombie.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  testing::removeRecorder();
}

TEST_F(OpenLinkTest, AProgramThatCannotStartIsAnsweredWithABeep) {
  testing::RecordingOutput& out = testing::installRecorder(config_.path());
  std::filesystem::current_path(work_.path());
  settings("PROG.TXT=" + work_.file("nao-existe") + "\nPROG.DOC=programa-que-nao-existe\n");
  std::ofstream(work_.file("texto.exe")) << "not a program\n";
  // Each target fails in its own way: an absolute path that does not exist, a name missing from
  // PATH, a ".exe" file without the execute bit, and a ".exe" that does not exist.
  for (const char* target : {"carta.txt", "carta.doc", "texto.exe", "falta.exe"}) {
    out.events.clear();
    openLink(target);
    // The single event is the beep, which is played as a wave image.
    ASSERT_EQ(out.events.size(), 1u) << target;
    EXPECT_TRUE(out.events[0].starts_with("image:")) << target;
  }
  // An empty argv is refused before any fork.
  EXPECT_FALSE(startDetached({}, "/"));
  testing::removeRecorder();
}

}  // namespace
}  // namespace lq::speech
