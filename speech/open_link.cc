// Opening a web address, a document or a program named by the user. The
// target is only ever one argument of a program started with fork and
// exec: no shell sees it, so "a.txt; rm -rf ~" is an odd file name and
// nothing more.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/event_log.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/speech_output.h"
#include "speech/system_actions.h"
#include "platform/letters.h"

extern char** environ;

namespace lq::speech {
namespace {

constexpr size_t kLongestTarget = 255;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (upperAscii(static_cast<unsigned char>(text[i])) !=
        upperAscii(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool isWebAddress(std::string_view target) {
  return startsWithNoCase(target, "http://") || startsWithNoCase(target, "https://") ||
         startsWithNoCase(target, "www.");
}

// Up to three characters after the first full stop of the last name of the
// path, upper-cased: a full stop in a folder name says nothing of the type.
std::string extensionOf(std::string_view target) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = target.find('.', nameStart);
  if (dot == std::string_view::npos) return {};
  return upperLatin1(target.substr(dot + 1, 3));
}

// A document handed to a program: a name that starts with "-" would be
// taken for an option, so it goes as "./-name", the same file.
std::string asFileArgument(std::string_view target) {
  std::string name(target);
  return name.starts_with("-") ? "./" + name : name;
}

// The program to exec: a name with "/" as it stands, else found along PATH
// (done before fork, so that the child only calls what is safe there).
std::string resolveProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

// In the grandchild: a session of its own, no terminal, the folder asked
// for. Only async-signal-safe calls here.
[[noreturn]] void execDetached(const char* program, char* const* argv, const char* cwd,
                               int errorFd) {
  setsid();
  int error = 0;
  if (chdir(cwd) != 0) error = errno;
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    for (int fd = 0; fd < 3; ++fd) dup2(devNull, fd);
    if (devNull > 2) close(devNull);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &byDefault, nullptr);
  if (error == 0) {
    execve(program, argv, environ);
    error = errno;
  }
  if (write(errorFd, &error, sizeof error) < 0) _exit(127);
  _exit(127);
}

}  // namespace

SystemActionsState& systemActionsState() {
  static SystemActionsState state;
  return state;
}

void resetSystemActions() {
  systemActionsState() = SystemActionsState{};
}

LinkCommand linkCommand(std::string_view target, const std::string& cwd) {
  const std::string opener = systemActionsState().desktopOpener;
  if (isWebAddress(target)) {
    const std::string browser = ini::iniRead("LOQUAX", "PROG.HTM");
    return {{browser.empty() ? opener : toUtf8(browser), toUtf8(target)}};
  }
  const std::string extension = extensionOf(target);
  if (extension == "EXE" || extension == "COM") {
    if (target.starts_with("/")) return {{toUtf8(target)}};
    const std::string separator = cwd.ends_with("/") ? "" : "/";
    return {{cwd + separator + toUtf8(target)}};
  }
  const std::string program = ini::iniRead("LOQUAX", "PROG." + extension);
  return {{program.empty() ? opener : toUtf8(program), toUtf8(asFileArgument(target))}};
}

bool startDetached(const LinkCommand& command, const std::string& cwd) {
  if (command.argv.empty()) return false;
  const std::string program = resolveProgram(command.argv[0]);
  if (program.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return false;
  // The middle child ends at once and is reaped here, so the program
  // itself belongs to init and never becomes our zombie.
  const pid_t middle = fork();
  if (middle == 0) {
    close(errorPipe[0]);
    const pid_t grandchild = fork();
    if (grandchild == 0) execDetached(program.c_str(), argv.data(), cwd.c_str(), errorPipe[1]);
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(errorPipe[1]);
  int status = 0;
  bool started = middle > 0;
  if (started) {
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The pipe closes when exec succeeds; an error number comes when it fails.
  int error = 0;
  ssize_t got;
  while ((got = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  return started && got == 0;
}

void openLink(std::string_view given) {
  const std::string target(given.substr(0, kLongestTarget));
  const std::string cwd = currentDirectory();
  const LinkCommand command = linkCommand(target, cwd.empty() ? "/" : cwd);
  while (isSpeaking()) speechOutput().waitForEvent();
  logEvent("link", target);
  if (target.empty() || !startDetached(command, cwd.empty() ? "/" : cwd)) playBeep();
  while (isSpeaking()) speechOutput().waitForEvent();
}

}  // namespace lq::speech
