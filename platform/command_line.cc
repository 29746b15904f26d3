/*
 * Splits a program's arguments into options and operands according to its ProgramSpec, and builds
 * the help text from the same spec. parseCommandLine reads leading arguments that look like
 * options until "--" or the first operand. --help and --version return at once with status 0 and
 * text in output. An unknown option, a missing value or an unwanted operand goes through refuse
 * and gets status 2. readCommandLine prints whatever the result carries and exits when a status is
 * set; otherwise it returns the parsed line.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lq {
namespace {

const OptionSpec* findOption(const ProgramSpec& program, const std::string& name) {
  for (const OptionSpec& option : program.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

CommandLineResult refuse(const ProgramSpec& program, const std::string& why) {
  CommandLineResult result;
  result.exitStatus = kExitUsage;
  // Gives one line ending in a newline, e.g. "ferramenta: falta o valor de -w (veja ferramenta
  // --help)\n".
  result.error = program.name + ": " + why + " (veja " + program.name + " --help)\n";
  return result;
}

CommandLineResult finish(std::string output) {
  CommandLineResult result;
  result.exitStatus = 0;
  result.output = std::move(output);
  return result;
}

// The options every program takes, listed after its own.
const OptionSpec kCommonOptions[] = {
    {"--help", false, "", "mostra esta ajuda e termina"},
    {"--version", false, "", "mostra a versão e termina"},
};

std::string optionLabel(const OptionSpec& option) {
  return option.valueName.empty() ? option.name : option.name + " " + option.valueName;
}

// Labels are ASCII: their byte count is their width.
void appendOptionLine(std::string& text, const OptionSpec& option, size_t column) {
  const std::string label = "  " + optionLabel(option);
  text += label;
  // helpText makes column at least the label width plus two, so the subtraction cannot underflow
  // for the options it measured. An option without help gets no padding, so its line ends right
  // after the label.
  if (!option.help.empty()) text += std::string(column - label.size(), ' ');
  for (char c : option.help) {
    text += c;
    // Each newline inside the help is followed by column blanks, so the next line starts under the
    // help column.
    if (c == '\n') text += std::string(column, ' ');
  }
  text += '\n';
}

bool looksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';  // "-" alone means standard input
}

}  // namespace

std::string helpText(const ProgramSpec& program) {
  size_t column = 0;
  for (const OptionSpec& o : program.options) column = std::max(column, optionLabel(o).size());
  for (const OptionSpec& o : kCommonOptions) column = std::max(column, optionLabel(o).size());
  // For kTool the widest label is "-w ARQUIVO" at 10 bytes, so column is 14.
  column += 2 + 2;  // the indent, and two blanks before the help
  std::string text = program.usage + "\n";
  for (const OptionSpec& o : program.options) appendOptionLine(text, o, column);
  for (const OptionSpec& o : kCommonOptions) appendOptionLine(text, o, column);
  if (!program.notes.empty()) text += "\n" + program.notes;
  return text;
}

bool CommandLine::has(const std::string& name) const {
  return value(name).has_value();
}

std::optional<std::string> CommandLine::value(const std::string& name) const {
  // Scanning from the end makes the last of a repeated option win.
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

CommandLineResult parseCommandLine(const ProgramSpec& program,
                                   const std::vector<std::string>& arguments) {
  CommandLineResult result;
  size_t i = 0;
  for (; i < arguments.size() && looksLikeOption(arguments[i]); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    // These are checked in argument order, so anything after --help is never examined, even an
    // unknown option.
    if (argument == "--help") return finish(helpText(program));
    if (argument == "--version") {
      return finish(program.name + " (" + suiteVersion() + ")\n");
    }
    const OptionSpec* option = findOption(program, argument);
    if (!option) return refuse(program, "opção desconhecida: " + argument);
    std::string value;
    if (option->takesValue) {
      if (i + 1 == arguments.size()) return refuse(program, "falta o valor de " + argument);
      // The value is taken as it stands, even one that starts with a dash.
      value = arguments[++i];
    }
    result.line.options.emplace_back(argument, value);
  }
  // If "--" ended the loop, i already points past it, so it is not an operand.
  result.line.operands.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
  if (!program.takesOperands && !result.line.operands.empty()) {
    return refuse(program, "argumento inesperado: " + result.line.operands.front());
  }
  return result;
}

CommandLine readCommandLine(const ProgramSpec& program, int argc, char** argv) {
  CommandLineResult result =
      parseCommandLine(program, std::vector<std::string>(argv + 1, argv + argc));
  if (result.exitStatus) {
    // Only one of the two texts is non-empty for a given status, so printing both prints just that
    // one.
    std::fputs(result.output.c_str(), stdout);
    std::fputs(result.error.c_str(), stderr);
    std::fflush(stdout);
    std::exit(*result.exitStatus);
  }
  return std::move(result.line);
}

const char* suiteVersion() {
  // LQ_VERSION must expand to a string literal so that it can be joined to the prefix at compile
  // time.
  return "loquax " LQ_VERSION;
}

}  // namespace lq
