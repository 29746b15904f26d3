// The command line every program of the suite shares: "--help" prints the
// usage and ends with status 0, "--version" prints the name and version and
// ends with status 0, and an option the program does not know ends it with
// one line on standard error and status 2 (the usual status of a misused
// command). Options come before the operands; "--" ends them, so a text that
// starts with a dash can still be given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lq {

// Texts are Portuguese, UTF-8. "--help" is made from these fields alone, so
// that it lists every option the program takes, and only those.
struct OptionSpec {
  std::string name;         // "--janela", "-w"
  bool takesValue = false;  // the next argument is its value
  std::string valueName{};  // how the help names the value: "ARQUIVO.wav"
  std::string help{};       // what it does; a "\n" goes on below, indented
};

struct ProgramSpec {
  std::string name;   // "sndmerge"
  std::string usage;  // the "Uso:" lines and what the program does
  std::vector<OptionSpec> options;
  bool takesOperands = false;
  std::string notes{};  // after the list of options, when not empty
};

// What "--help" prints: the usage, a blank line, one line for each option
// and for --help and --version, then the notes.
std::string helpText(const ProgramSpec& program);

struct CommandLine {
  std::vector<std::pair<std::string, std::string>> options;  // name, value
  std::vector<std::string> operands;

  bool has(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
};

// What parsing decided. When `exitStatus` is set the program prints
// `output` on standard output (status 0) or `error` on standard error
// (status 2) and ends; otherwise it runs with `line`.
struct CommandLineResult {
  CommandLine line;
  std::optional<int> exitStatus;
  std::string output;
  std::string error;
};

constexpr int kExitUsage = 2;

CommandLineResult parseCommandLine(const ProgramSpec& program,
                                   const std::vector<std::string>& arguments);

// Parses argv; prints and ends the program when parsing says so.
CommandLine readCommandLine(const ProgramSpec& program, int argc, char** argv);

// "loquax 0.1.0", the suite's version shared by every program.
const char* suiteVersion();

}  // namespace lq
