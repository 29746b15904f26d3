// A program of the build tree running in a tmux server of its own, for
// tests of the console in a real terminal: keys are typed with send-keys and
// the screen is read back with capture-pane. The pane stays after the
// program ends so that its exit status can be read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace lq::testing {

// The text in single quotes for the shell.
std::string shellQuoted(const std::string& text);
// Runs a shell command and returns what it wrote on its standard output.
std::string shellOutput(const std::string& command);
bool haveTmux();

class TmuxSession {
 public:
  // Starts program in folder cwd with XDG_CONFIG_HOME=config, the silent
  // sound device and TERM=xterm-256color, in a pane of columns x rows, with
  // the arguments and the environment entries (NAME=VALUE) given.
  TmuxSession(const std::string& program, const std::string& cwd, const std::string& config,
              int columns = 100, int rows = 30, const std::vector<std::string>& args = {},
              const std::vector<std::string>& extraEnv = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string tmux(const std::string& arguments);
  void keys(const std::string& keys);
  // One key at a time, as a person types, each given time to be handled.
  void typeKey(const std::string& key);
  void literal(const std::string& text);
  std::string screen();
  std::string coloured();  // with the colour sequences
  std::string format(const std::string& tmuxFormat);

  // Polls until the condition holds, for at most thirty seconds.
  bool waitUntil(const std::function<bool()>& condition);
  bool waitForText(const std::string& text);
  // How often text stands on the screen.
  size_t count(const std::string& text);
  bool waitForCount(const std::string& text, size_t n);
  bool waitForEnd();
  // The program's exit status once it has ended ("status"), its pid while
  // it runs ("pid").
  std::string noted(const std::string& name);

 private:
  TempDir dir_;
  std::string socket_;
};

}  // namespace lq::testing
