// The manual pages: installed where man looks, well formed, and telling
// what a user needs (every option the program knows among them).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/build_paths.h"
#include "testing/test_support.h"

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

// The messages of one row of an answer table, in order: every text
// between the quotes given, up to the end of the row's first part.
std::vector<std::string> quoted(std::string_view part, std::string_view open,
                                std::string_view close) {
  std::vector<std::string> texts;
  for (size_t at = part.find(open); at != std::string_view::npos; at = part.find(open, at)) {
    const size_t end = part.find(close, at + open.size());
    if (end == std::string_view::npos) break;
    texts.emplace_back(part.substr(at + open.size(), end - at - open.size()));
    at = end + close.size();
  }
  return texts;
}

// The README's table of what sndmerge answers for each file: the first
// column of the rows that start with a quoted answer.
std::vector<std::vector<std::string>> readmeAnswers(const std::string& readme) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(readme);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("| \"")) continue;
    rows.push_back(quoted(line.substr(0, line.find(" | ")), "\"", "\""));
  }
  return rows;
}

// The manual page's section RESPOSTAS: the line after each ".TP".
std::vector<std::vector<std::string>> manualAnswers(const std::string& page) {
  std::vector<std::vector<std::string>> rows;
  const size_t start = page.find(".SH RESPOSTAS");
  std::istringstream in(page.substr(start, page.find(".SH ", start + 1) - start));
  for (std::string line; std::getline(in, line);) {
    if (line != ".TP") continue;
    std::getline(in, line);
    rows.push_back(quoted(line, "\\(lq", "\\(rq"));
  }
  return rows;
}

// The text with every run of blanks and line ends made one blank, so that
// a sentence is found however its lines are broken.
std::string flowing(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
  }
  return out;
}

TEST(ManualPages, SndmergeAnswersAndEscapeAreTheSameInTheReadmeAndTheManual) {
  const std::string readme = text(lq::testing::readFile(lq::testing::sourceDir() + "/README.md"));
  const std::string page =
      text(lq::testing::readFile(lq::testing::sourceDir() + "/man/sndmerge.1"));
  const auto answers = readmeAnswers(readme);
  ASSERT_GE(answers.size(), 10u);
  EXPECT_EQ(manualAnswers(page), answers);
  // Every answer is a text the joiner's code holds.
  std::string joiner;
  for (const char* file : {"joiner.cc", "joiner_append.cc", "joiner_convert.cc"})
    joiner += text(lq::testing::readFile(lq::testing::sourceDir() + "/app/" + file));
  for (const auto& row : answers) {
    for (const std::string& answer : row)
      EXPECT_NE(joiner.find("\"" + answer + "\""), std::string::npos) << answer;
  }
  // Escape at the file prompt, typing or in the list, ends the list of
  // files to join: neither text says it gives up.
  EXPECT_NE(flowing(readme).find("whether you are typing or in the list, Escape ends the list of "
                                 "files to join"),
            std::string::npos);
  EXPECT_NE(flowing(page).find("Esc, digitando ou na lista, termina a lista de arquivos a juntar"),
            std::string::npos);
  EXPECT_EQ(readme.find("Escape gives up"), std::string::npos);
  EXPECT_EQ(page.find("Esc desiste"), std::string::npos);
}

}  // namespace
}  // namespace lq
