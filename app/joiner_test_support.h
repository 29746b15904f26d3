// sndmerge run with its input and output on pipes the test holds, so that
// a test can stop it at a chosen moment.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::joiner {

class PipedJoiner {
 public:
  // The signals given act as they would for a program started from a shell.
  PipedJoiner(const std::string& cwd, const std::vector<int>& shellSignals) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : shellSignals) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const std::string program = lq::testing::binPath("sndmerge");
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~PipedJoiner() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeOutput();
    if (input_ >= 0) close(input_);
  }

  pid_t pid() const { return pid_; }
  void type(const std::string& text) {
    if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
  }
  // Reads the output until it holds text; false after ten seconds.
  bool waitFor(const std::string& text) {
    for (int waited = 0; waited < 10000 && seen_.find(text) == std::string::npos; waited += 50) {
      pollfd p{output_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(output_, buf, sizeof buf);
      if (n <= 0) break;
      seen_.append(buf, static_cast<size_t>(n));
    }
    return seen_.find(text) != std::string::npos;
  }
  void closeOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
  }
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  const std::string& seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string seen_;
};

// sndmerge in tmux (90 x 30), answered up to its first file prompt: the
// destination "saida" and the sources in folder.
inline std::unique_ptr<lq::testing::TmuxSession> sndmergeAtFilePrompt(
    const std::string& folder, const std::string& config, const std::vector<std::string>& env) {
  auto p = std::make_unique<lq::testing::TmuxSession>("sndmerge", folder, config, 90, 30,
                                                      std::vector<std::string>{}, env);
  EXPECT_TRUE(p->waitForText("Informe o nome do arquivo WAV de destino")) << p->screen();
  p->literal("saida");
  p->typeKey("Enter");
  EXPECT_TRUE(p->waitForText("Nome do diretório que contém os arquivos")) << p->screen();
  p->typeKey("Enter");
  EXPECT_TRUE(p->waitForText("Nome do arquivo a juntar:")) << p->screen();
  return p;
}

}  // namespace lq::joiner
