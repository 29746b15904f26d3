// A program run with pipes for tests and benchmarks that must never hang:
// every wait has a ceiling, and whatever is still running when the object
// goes is killed and collected. Standard error joins standard output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lq::testing {

class ChildProgram {
 public:
  // Starts path with args in folder cwd, environment entries NAME=VALUE of
  // extraEnv added (or replacing inherited ones); check started(). With
  // terminal, its standard input and output are an 80 x 25 terminal of its
  // own (a pseudo-terminal) instead of pipes, so that a console program
  // opens its display.
  ChildProgram(const std::string& path, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv, const std::string& cwd = ".",
               bool terminal = false);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Reads output until it holds text or the seconds pass; true when found.
  bool waitForOutput(const std::string& text, double seconds);
  const std::string& output() const { return output_; }
  // The seconds from the start to the moment the output first held text
  // (as seen by waitForOutput), or -1.
  double secondsUntil(const std::string& text) const;

  void write(const std::string& input);
  void closeInput();
  // The exit status (128 + n when ended by signal n), or -1 when it still
  // runs after the seconds.
  int waitForExit(double seconds);

 private:
  bool readSome(int timeoutMs);
  bool openTerminal(int& ours, std::string& theirs);

  pid_t pid_ = -1;
  int input_ = -1;
  int outputFd_ = -1;
  int status_ = -1;
  std::string output_;
  double startedAt_ = 0;
  std::vector<std::pair<size_t, double>> arrivals_;  // output size, seconds
};

// A misbehaving service (testing/fake_service): mode mute, once, close,
// garbage or backlog, at "unix:PATH" or "tcp:PORT". Killed when it goes.
class FakeService {
 public:
  FakeService(const std::string& mode, const std::string& address);
  bool ready() const { return ready_; }

 private:
  ChildProgram program_;
  bool ready_ = false;
};

// A TCP port on 127.0.0.1 that nothing listened on a moment ago.
int unusedTcpPort();

}  // namespace lq::testing
