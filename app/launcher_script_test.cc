// ./scripts/sndmerge, the way a new user starts the program: it builds what
// sndmerge needs with one line of progress and keeps the whole log in a file.
#include <gtest/gtest.h>

#include <fstream>

#include "testing/test_support.h"
#include "testing/build_paths.h"

namespace lq {
namespace {

const std::string kScript = lq::testing::sourceDir() + "/scripts/sndmerge";

TEST(LauncherScript, BuildsQuietlyAndStartsTheProgram) {
  lq::testing::TempDir dir;
  const auto r = lq::testing::runCommand("/bin/bash", {kScript, "--version"}, "", dir.path(),
                                         {"LQ_BUILD_DIR=" + lq::testing::buildDir()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "Compilando o sndmerge...\nsndmerge (loquax 0.1.0)\n");
  const std::string log = lq::testing::buildDir() + "/sndmerge-build.log";
  const auto bytes = lq::testing::readFile(log);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("sndmerge_ready"), std::string::npos);
}

TEST(LauncherScript, AFailedBuildPointsToItsLog) {
  lq::testing::TempDir dir;
  // A build folder made from another source tree: cmake refuses it.
  std::ofstream(dir.file("CMakeCache.txt"))
      << "CMAKE_HOME_DIRECTORY:INTERNAL=" << dir.path() << "/outro\n";
  const auto r = lq::testing::runCommand("/bin/bash", {kScript, "--version"}, "", dir.path(),
                                         {"LQ_BUILD_DIR=" + dir.path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      r.output.starts_with("Compilando o sndmerge...\nA compilação falhou. O registro "
                           "completo está em " +
                           dir.file("sndmerge-build.log")))
      << r.output;
  EXPECT_EQ(r.output.find("sndmerge (loquax"), std::string::npos);  // nothing was started
  const auto log = lq::testing::readFile(dir.file("sndmerge-build.log"));
  EXPECT_NE(std::string(log.begin(), log.end()).find("CMake Error"), std::string::npos);
}

}  // namespace
}  // namespace lq
