// ./scripts/sndmerge, the way a new user starts the program: it speaks while
// it builds (a first sentence, then how far the build is, and a failure in
// words with the place of its log) and then starts the program. The build
// and the voice are fakes first on PATH: a fake cmake that writes progress
// the way make does and waits to hear it spoken, and a fake espeak-ng that
// notes what it was asked to say. The live build folder is never touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "testing/build_paths.h"
#include "testing/test_support.h"

namespace lq {
namespace {

const std::string kScript = lq::testing::sourceDir() + "/scripts/sndmerge";

void writeScript(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  chmod(path.c_str(), 0755);
}

// The fake cmake: configuring does nothing; a build writes two percentages,
// waiting each time (at most 30 s) until the launcher has said it, then
// fails when FAKE_BUILD_FAILS is set, else makes a program that says how it
// was started. A program already made is up to date at once.
constexpr char kFakeCmake[] = R"(#!/bin/bash
[[ "$1" == --build ]] || exit 0
if [[ -x "$2/bin/sndmerge" ]]; then echo "[100%] Built target sndmerge_ready"; exit 0; fi
heard() {
  for ((i = 0; i < 600; i++)); do
    grep -q "$1" "$FAKE_SPOKEN" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "never heard: $1"; exit 3
}
echo "[  5%] Building CXX object um.cc.o"; heard "5 por cento"
echo "[ 62%] Building CXX object dois.cc.o"; heard "62 por cento"
if [[ -n "${FAKE_BUILD_FAILS:-}" ]]; then echo "dois.cc:7: error: falhou"; exit 2; fi
mkdir -p "$2/bin"
printf '#!/bin/sh\necho "sndmerge iniciado: $*"\n' >"$2/bin/sndmerge"
chmod +x "$2/bin/sndmerge"
)";

constexpr char kFakeEspeak[] = "#!/bin/sh\necho \"$*\" >>\"$FAKE_SPOKEN\"\n";

class LauncherScript : public ::testing::Test {
 protected:
  void SetUp() override {
    writeScript(fakes_.file("cmake"), kFakeCmake);
    writeScript(fakes_.file("espeak-ng"), kFakeEspeak);
  }
  lq::testing::RunResult run(const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env = {"PATH=" + fakes_.path() + ":" + std::getenv("PATH"),
                                    "LQ_BUILD_DIR=" + build_.path(), "FAKE_SPOKEN=" + spokenPath(),
                                    "LQ_PROGRESS_SECONDS=1"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return lq::testing::runCommand("/bin/bash", {kScript, "--version"}, "", build_.path(), env);
  }
  std::string spokenPath() { return fakes_.file("falado.txt"); }
  // The sentences spoken, one a line, without the voice option.
  std::vector<std::string> spoken() {
    std::ifstream in(spokenPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      EXPECT_TRUE(line.starts_with("-v pt-br ")) << line;
      lines.push_back(line.substr(line.find(' ', 3) + 1));
    }
    return lines;
  }
  lq::testing::TempDir fakes_;
  lq::testing::TempDir build_;
};

TEST_F(LauncherScript, AFirstBuildIsSpokenFromTheStartAndThenTheProgramRuns) {
  const auto r = run();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> said = spoken();
  ASSERT_GE(said.size(), 3u) << r.output;
  EXPECT_EQ(said.front(), "Preparando o programa pela primeira vez; isso leva alguns minutos.");
  // Every 30 s (here every second) the percentage the build last wrote.
  const auto at5 = std::find(said.begin(), said.end(), "Compilação em 5 por cento.");
  const auto at62 = std::find(said.begin(), said.end(), "Compilação em 62 por cento.");
  EXPECT_TRUE(at5 != said.end() && at62 != said.end() && at5 < at62) << r.output;
  EXPECT_TRUE(r.output.ends_with("sndmerge iniciado: --version\n")) << r.output;
  // The build's own lines went to its log, not to the screen.
  EXPECT_EQ(r.output.find("Building"), std::string::npos) << r.output;
  const auto log = lq::testing::readFile(build_.file("sndmerge-build.log"));
  EXPECT_NE(std::string(log.begin(), log.end()).find("dois.cc.o"), std::string::npos);

  // The next start finds the program built: one printed line, nothing said
  // before the build has run for a while.
  std::remove(spokenPath().c_str());
  const auto again = run({"LQ_PROGRESS_SECONDS=600"});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.output, "Compilando o sndmerge...\nsndmerge iniciado: --version\n");
}

TEST_F(LauncherScript, AFailedBuildIsSaidInWordsWithThePlaceOfItsLog) {
  const auto r = run({"FAKE_BUILD_FAILS=1"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  const std::string log = build_.file("sndmerge-build.log");
  const std::string failure = "A compilação falhou. O registro completo está em " + log + ".";
  const std::vector<std::string> said = spoken();
  ASSERT_FALSE(said.empty()) << r.output;
  EXPECT_EQ(said.back(), failure);
  EXPECT_NE(r.output.find(failure + "\nOs erros:\ndois.cc:7: error: falhou\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("sndmerge iniciado"), std::string::npos);  // nothing was started
}

TEST_F(LauncherScript, ABuildFolderCmakeRefusesFailsTheSameWay) {
  // The real cmake, on a build folder made from another source tree.
  std::remove(fakes_.file("cmake").c_str());
  std::ofstream(build_.file("CMakeCache.txt"))
      << "CMAKE_HOME_DIRECTORY:INTERNAL=" << build_.path() << "/outro\n";
  const auto r = run();
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("A compilação falhou. O registro completo está em " +
                          build_.file("sndmerge-build.log")),
            std::string::npos)
      << r.output;
  const auto log = lq::testing::readFile(build_.file("sndmerge-build.log"));
  EXPECT_NE(std::string(log.begin(), log.end()).find("CMake Error"), std::string::npos);
}

}  // namespace
}  // namespace lq
