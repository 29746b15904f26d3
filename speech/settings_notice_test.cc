// A settings file the user made read-only: the program runs with the
// defaults and says once why they will not be kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace lq::speech {
namespace {

TEST(SettingsNotice, AReadOnlyFileIsSaidOnceAndLeftAsItWas) {
  lq::testing::TempDir dir;
  const std::string ini = dir.file("config/loquax/Loquax.ini");
  std::filesystem::create_directories(dir.file("config/loquax"));
  std::ofstream(ini) << "[VIDEO]\nJANELA=N\n";
  std::filesystem::permissions(ini, std::filesystem::perms(0444));
  const auto r = lq::testing::runProgram("lqfala", {"-w", dir.file("fala.wav"), "ok"}, "",
                                         dir.path(), {"XDG_CONFIG_HOME=" + dir.file("config")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string notice = "O arquivo de configuração " + ini +
                             " é somente leitura: as mudanças valem só até o fim do programa.\n";
  const size_t at = r.output.find(notice);
  EXPECT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(notice, at + 1), std::string::npos) << r.output;
  const auto bytes = lq::testing::readFile(ini);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[VIDEO]\nJANELA=N\n");
}

}  // namespace
}  // namespace lq::speech
