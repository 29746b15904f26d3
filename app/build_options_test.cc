// A packager's build: warnings are shown but stop nothing unless asked to
// (the project's own test command asks, with LQ_WERROR).
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "testing/build_paths.h"

namespace lq {
namespace {

std::string compileCommands(const std::string& folder, const std::vector<std::string>& options) {
  std::vector<std::string> args{"-S", lq::testing::sourceDir(), "-B", folder};
  args.insert(args.end(), options.begin(), options.end());
  const auto r = lq::testing::runCommand(lq::testing::cmakeCommand(), args, "", folder);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const auto bytes = lq::testing::readFile(folder + "/compile_commands.json");
  return std::string(bytes.begin(), bytes.end());
}

TEST(BuildOptions, WarningsStopTheBuildOnlyWhenAskedTo) {
  lq::testing::TempDir folder;
  std::string commands = compileCommands(folder.path(), {"-DCMAKE_BUILD_TYPE=Release"});
  ASSERT_NE(commands.find("-Wall -Wextra"), std::string::npos);
  EXPECT_EQ(commands.find("-Werror"), std::string::npos);  // in no folder

  commands = compileCommands(folder.path(), {"-DLQ_WERROR=ON"});
  EXPECT_NE(commands.find("-Wextra -Werror"), std::string::npos);
  EXPECT_NE(commands.find("diphone_voice_main.cc"), std::string::npos);
}

}  // namespace
}  // namespace lq
