/*
 * Starts one program inside a tmux server of its own and drives it through tmux commands run by
 * the shell. The constructor writes a tmux configuration and a command line that records the
 * program's pid and, once it ends, its exit status in files of a temporary folder. Key input,
 * screen captures and format queries all go through tmux() on the session's socket. The wait
 * methods poll the screen or those files until a condition holds or thirty seconds pass.
 */
#include "testing/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace lq::testing {

std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string shellOutput(const std::string& command) {
  std::string out;
  // Only standard output is read; if the shell cannot be started, the result is empty.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

bool haveTmux() {
  return shellOutput("command -v tmux 2>/dev/null").find("tmux") != std::string::npos;
}

TmuxSession::TmuxSession(const std::string& program, const std::string& cwd,
                         const std::string& config, int columns, int rows,
                         const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
  static int counter = 0;
  // The pid and a per-process counter give each session its own server socket, so sessions never
  // share a server.
  socket_ = "lqtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  const std::string conf = dir_.file("tmux.conf");
  // remain-on-exit keeps the pane after the program ends, so its final screen can still be read.
  std::ofstream(conf) << "set -g remain-on-exit on\nset -g focus-events on\n";
  // The program runs under a shell that notes its pid and, once it has
  // ended, its exit status.
  std::string inner = "echo $$ > " + shellQuoted(dir_.file("pid")) +
                      "; exec env TERM=xterm-256color XDG_CONFIG_HOME=" + shellQuoted(config) +
                      " LOQUAX_AUDIO=nulo";
  for (const std::string& entry : extraEnv) inner += " " + shellQuoted(entry);
  // exec replaces the shell that wrote $$ with env, and env replaces itself with the program, so
  // the pid noted is the program's own.
  inner += " " + shellQuoted(binPath(program));
  for (const std::string& arg : args) inner += " " + shellQuoted(arg);
  // The status is written by the outer shell after sh -c returns, so it appears only once the
  // program has ended.
  const std::string command = "cd " + shellQuoted(cwd) + " && sh -c " + shellQuoted(inner) +
                              "; echo $? > " + shellQuoted(dir_.file("status"));
  tmux("-f " + shellQuoted(conf) + " new-session -d -s t -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + shellQuoted(command));
}

TmuxSession::~TmuxSession() {
  // Ending the server ends the program too, if it is still running.
  tmux("kill-server");
}

std::string TmuxSession::tmux(const std::string& arguments) {
  // arguments go to the shell unquoted, so callers quote anything that needs it; tmux's error
  // messages are discarded.
  return shellOutput("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::keys(const std::string& keys) {
  // keys is split by the shell into tmux key names such as Enter or C-c.
  tmux("send-keys -t t " + keys);
}

void TmuxSession::typeKey(const std::string& key) {
  keys(key);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void TmuxSession::literal(const std::string& text) {
  // -l sends the text as characters, not as key names.
  tmux("send-keys -t t -l " + shellQuoted(text));
}

std::string TmuxSession::screen() {
  return tmux("capture-pane -t t -p");
}
std::string TmuxSession::coloured() {
  return tmux("capture-pane -t t -p -e");
}

std::string TmuxSession::format(const std::string& tmuxFormat) {
  std::string out = tmux("display -p -t t " + shellQuoted(tmuxFormat));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxSession::waitUntil(const std::function<bool()>& condition) {
  // A ceiling, not a pause: the condition is usually met at once, but a
  // sanitizer build on a loaded machine may take many seconds to start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // One last check after the deadline.
  return condition();
}

bool TmuxSession::waitForText(const std::string& text) {
  return waitUntil([&] { return screen().find(text) != std::string::npos; });
}

size_t TmuxSession::count(const std::string& text) {
  const std::string s = screen();
  size_t n = 0;
  // Searching again from one past each match counts overlapping matches: "aa" occurs twice in
  // "aaa".
  for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
  return n;
}

bool TmuxSession::waitForCount(const std::string& text, size_t n) {
  return waitUntil([&] { return count(text) >= n; });
}

bool TmuxSession::waitForEnd() {
  return waitUntil([&] { return !noted("status").empty(); });
}

std::string TmuxSession::noted(const std::string& name) {
  // A file not yet written reads as empty; trailing newlines and spaces are removed, so "0\n"
  // becomes "0".
  const Bytes bytes = fileExists(dir_.file(name)) ? readFile(dir_.file(name)) : Bytes{};
  std::string text(bytes.begin(), bytes.end());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace lq::testing
