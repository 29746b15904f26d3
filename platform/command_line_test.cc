/*
 * Checks helpText and parseCommandLine against two specs. kTool has a flag, an option taking a
 * value whose help spans two lines, operands and notes. kNoOperands has one bare option and
 * refuses operands. The cases cover the help columns, status 0 for --help and --version wherever
 * they sit, one stderr line with status 2 for each misuse, and where options end and operands
 * begin.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace lq {
namespace {

const ProgramSpec kTool{"ferramenta",
                        "Uso: ferramenta [-w ARQUIVO] [--janela] TEXTO...\n",
                        {{"--janela", false, "", "usa uma janela"},
                         {"-w", true, "ARQUIVO", "grava no ARQUIVO\nem vez de falar"}},
                        true,
                        "Veja man ferramenta.\n"};
// The option has only a name, so its help line is the label alone, with no trailing blanks.
const ProgramSpec kNoOperands{"semtexto", "Uso: semtexto\n", {{"--janela"}}, false};

TEST(CommandLine, HelpListsEveryOptionInColumnsThenTheNotes) {
  // The column is 14: the 10-byte "-w ARQUIVO" plus the two-blank indent and two blanks of gap.
  EXPECT_EQ(helpText(kTool),
            "Uso: ferramenta [-w ARQUIVO] [--janela] TEXTO...\n"
            "\n"
            "  --janela    usa uma janela\n"
            "  -w ARQUIVO  grava no ARQUIVO\n"
            "              em vez de falar\n"
            "  --help      mostra esta ajuda e termina\n"
            "  --version   mostra a versão e termina\n"
            "\n"
            "Veja man ferramenta.\n");
  // Here the widest label is "--version" (9 bytes), so the column is 13 and help starts one blank
  // earlier than for kTool.
  EXPECT_EQ(helpText(kNoOperands),
            "Uso: semtexto\n\n  --janela\n  --help     mostra esta ajuda e termina\n"
            "  --version  mostra a versão e termina\n");
}

TEST(CommandLine, HelpAndVersionEndWithStatusZeroWherePlacedAmongOptions) {
  // In the third case "--nada" is never reached, because --help returns first.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"--janela", "--help"}, {"-w", "x.wav", "--help", "--nada"}}) {
    const CommandLineResult r = parseCommandLine(kTool, args);
    ASSERT_TRUE(r.exitStatus.has_value()) << args.back();
    EXPECT_EQ(*r.exitStatus, 0);
    EXPECT_EQ(r.output, helpText(kTool));
    EXPECT_EQ(r.error, "");
  }
  const CommandLineResult r = parseCommandLine(kTool, {"--version"});
  ASSERT_TRUE(r.exitStatus.has_value());
  EXPECT_EQ(*r.exitStatus, 0);
  EXPECT_EQ(r.output, std::string("ferramenta (") + suiteVersion() + ")\n");
  EXPECT_TRUE(std::string(suiteVersion()).starts_with("loquax "));
}

TEST(CommandLine, MisuseIsOneLineOnStandardErrorAndStatusTwo) {
  struct Case {
    const ProgramSpec* program;
    std::vector<std::string> args;
    std::string error;
  };
  // "-x" is refused before its operand is looked at. In the last case "--" turns "-" into an
  // operand, which kNoOperands refuses.
  const Case cases[] = {
      {&kTool, {"--nada"}, "ferramenta: opção desconhecida: --nada (veja ferramenta --help)\n"},
      {&kTool, {"-x", "texto"}, "ferramenta: opção desconhecida: -x (veja ferramenta --help)\n"},
      {&kTool, {"--janela", "-w"}, "ferramenta: falta o valor de -w (veja ferramenta --help)\n"},
      {&kNoOperands,
       {"arquivo.wav"},
       "semtexto: argumento inesperado: arquivo.wav (veja semtexto --help)\n"},
      {&kNoOperands, {"--", "-"}, "semtexto: argumento inesperado: - (veja semtexto --help)\n"},
  };
  for (const Case& c : cases) {
    const CommandLineResult r = parseCommandLine(*c.program, c.args);
    ASSERT_TRUE(r.exitStatus.has_value()) << c.error;
    EXPECT_EQ(*r.exitStatus, kExitUsage);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.output, "");
  }
}

TEST(CommandLine, OptionsComeBeforeTheTextAndDoubleDashEndsThem) {
  // "-w" consumes "--help" as its value, so no help is printed. "olá" ends the options, so
  // "--nada" becomes an operand instead of an error.
  CommandLineResult r = parseCommandLine(kTool, {"--janela", "-w", "--help", "olá", "--nada"});
  ASSERT_FALSE(r.exitStatus.has_value()) << r.error;
  EXPECT_TRUE(r.line.has("--janela"));
  EXPECT_EQ(r.line.value("-w").value_or(""), "--help");  // a value, even one like an option
  EXPECT_EQ(r.line.operands, (std::vector<std::string>{"olá", "--nada"}));

  r = parseCommandLine(kTool, {"--", "-5", "graus"});
  ASSERT_FALSE(r.exitStatus.has_value()) << r.error;
  EXPECT_FALSE(r.line.has("--janela"));
  EXPECT_FALSE(r.line.value("-w").has_value());
  EXPECT_EQ(r.line.operands, (std::vector<std::string>{"-5", "graus"}));

  r = parseCommandLine(kTool, {"-"});  // standard input, not an option
  ASSERT_FALSE(r.exitStatus.has_value()) << r.error;
  EXPECT_EQ(r.line.operands, (std::vector<std::string>{"-"}));

  r = parseCommandLine(kNoOperands, {});
  EXPECT_FALSE(r.exitStatus.has_value());
  EXPECT_TRUE(r.line.operands.empty());
}

}  // namespace
}  // namespace lq
