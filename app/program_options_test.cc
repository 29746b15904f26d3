// Every program of the suite answers --help and --version, and refuses an
// option it does not know, the way Linux users and scripts expect.
#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace lq {
namespace {

// The six programs every test below runs. Each run also gets LOQUAX_AUDIO=nulo.
const char* const kPrograms[] = {"sndmerge", "lqfala", "lqdifone",
                                 "lqteclas", "lqtela", "lqservidor"};

TEST(ProgramOptions, HelpIsPortugueseUsageOnStandardOutput) {
  lq::testing::TempDir dir;
  // One temporary directory serves all programs. It is only the working directory and holds no
  // settings.
  for (const char* program : kPrograms) {
    // No input and no terminal: a program that ignored --help would start work.
    const auto r =
        lq::testing::runProgram(program, {"--help"}, "", dir.path(), {"LOQUAX_AUDIO=nulo"});
    EXPECT_EQ(r.exitCode, 0) << program << "\n" << r.output;
    // The usage text must begin with "Uso: " followed by the program's own name, and must mention
    // --version.
    EXPECT_TRUE(r.output.starts_with(std::string("Uso: ") + program)) << r.output;
    EXPECT_NE(r.output.find("--version"), std::string::npos) << r.output;
  }
}

TEST(ProgramOptions, VersionNamesTheProgramAndTheSuite) {
  lq::testing::TempDir dir;
  for (const char* program : kPrograms) {
    const auto r =
        lq::testing::runProgram(program, {"--version"}, "", dir.path(), {"LOQUAX_AUDIO=nulo"});
    EXPECT_EQ(r.exitCode, 0) << program;
    EXPECT_TRUE(r.output.starts_with(std::string(program) + " (loquax ")) << r.output;
    // The only newline is the last character, so the version is exactly one line.
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
  }
}

TEST(ProgramOptions, AnUnknownOptionIsOneLineAndStatusTwo) {
  lq::testing::TempDir dir;
  for (const char* program : kPrograms) {
    for (const char* option : {"--jenela", "-h2"}) {
      const auto r = lq::testing::runProgram(program, {option, "texto"}, "", dir.path(),
                                             {"LOQUAX_AUDIO=nulo"});
      EXPECT_EQ(r.exitCode, 2) << program << " " << option;
      // The whole output is compared, so any extra line, such as a usage dump, makes the test
      // fail.
      EXPECT_EQ(r.output, std::string(program) + ": opção desconhecida: " + option + " (veja " +
                              program + " --help)\n");
    }
  }
}

TEST(ProgramOptions, ATextStartingWithADashIsSpokenAfterDoubleDash) {
  lq::testing::TempDir dir;
  const std::string out = dir.file("fala.wav");
  // "--" ends option parsing, so "-5" is taken as text to speak rather than an unknown option.
  // Status 0 and a file past 2044 bytes show it was spoken.
  const auto r = lq::testing::runProgram("lqfala", {"-w", out, "--", "-5", "graus"}, "", dir.path(),
                                         {"LOQUAX_AUDIO=nulo"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GT(lq::testing::readFile(out).size(), 44u + 2000u);
}

}  // namespace
}  // namespace lq
