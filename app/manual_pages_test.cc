// The manual pages: installed where man looks, well formed, and telling
// what a user needs (every option the program knows among them).
#include <gtest/gtest.h>

#include <sstream>

#include "testing/test_support.h"
#include "testing/build_paths.h"

namespace lq {
namespace {

std::string text(const lq::testing::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The options listed by --help: the first word of each line starting "  -".
std::vector<std::string> helpOptions(const std::string& program) {
  lq::testing::TempDir dir;
  std::istringstream help(lq::testing::runProgram(program, {"--help"}, "", dir.path()).output);
  std::vector<std::string> options;
  for (std::string line; std::getline(help, line);) {
    if (line.starts_with("  -")) options.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return options;
}

// How an option is written in roff: every "-" escaped.
std::string roff(const std::string& option) {
  std::string written;
  for (char c : option) written += c == '-' ? "\\-" : std::string(1, c);
  return written;
}

TEST(ManualPages, InstalledInSectionOneWithWhatAUserNeeds) {
  lq::testing::TempDir prefix;
  const auto install = lq::testing::runCommand(
      lq::testing::cmakeCommand(),
      {"--install", lq::testing::buildDir(), "--component", "man", "--prefix", prefix.path()}, "",
      prefix.path());
  ASSERT_EQ(install.exitCode, 0) << install.output;
  for (const char* program :
       {"sndmerge", "lqfala", "lqteclas", "lqdifone", "lqtela", "lqservidor"}) {
    const std::string page = prefix.path() + "/share/man/man1/" + program + ".1";
    ASSERT_TRUE(lq::testing::fileExists(page)) << page;
    const std::string source = text(lq::testing::readFile(page));
    for (const char* heading :
         {".SH NOME", ".SH SINOPSE", ".SH OPÇÕES", ".SH AMBIENTE", ".SH ARQUIVO DE CONFIGURAÇÃO",
          ".SH ARQUIVOS", ".SH STATUS DE SAÍDA", "XDG_CONFIG_HOME", "LOQUAX_AUDIO", "LOQUAX_LOG",
          "Loquax.ini"}) {
      EXPECT_NE(source.find(heading), std::string::npos) << program << ": " << heading;
    }
    const std::vector<std::string> options = helpOptions(program);
    EXPECT_FALSE(options.empty()) << program;
    for (const std::string& option : options) {
      EXPECT_NE(source.find(roff(option)), std::string::npos) << program << ": " << option;
    }
    // groff warns about every fault of the page on its error output.
    const auto check = lq::testing::runCommand(
        "/usr/bin/groff", {"-K", "utf8", "-man", "-ww", "-z", page}, "", prefix.path());
    EXPECT_EQ(check.exitCode, 0) << program;
    EXPECT_EQ(check.output, "") << program;
  }
}

}  // namespace
}  // namespace lq
