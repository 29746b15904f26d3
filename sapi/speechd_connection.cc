#include "sapi/speechd_connection.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/event_loop.h"

extern char** environ;

namespace lq::sapi {
namespace {

// Between two tries to reach a service that is starting.
constexpr int kRetryMs = 50;

// Starts the service at its usual place; it leaves its starter behind as a
// daemon. The starter's pid, or -1.
pid_t spawnService(const std::string& socket) {
  std::vector<std::string> args = {"speech-dispatcher", "--spawn",       "--communication-method",
                                   "unix_socket",       "--socket-path", socket};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its messages must not land on the terminal the console is drawn on.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&quiet, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return failed != 0 ? -1 : pid;
}

// The starter ends on its own once the service runs; it is collected when
// it has, here or at a later open.
void collectStarters(std::vector<pid_t>& starters) {
  std::erase_if(starters, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

std::vector<pid_t>& starters() {
  static std::vector<pid_t> pids;
  return pids;
}

}  // namespace

bool openSpeechd(SsipClient& client, SsipClock::time_point deadline, std::string& error) {
  collectStarters(starters());
  const char* chosen = std::getenv("SPEECHD_ADDRESS");
  SsipAddress address;
  if (chosen != nullptr) {
    if (!parseSpeechdAddress(chosen, address)) {
      error = std::string("SPEECHD_ADDRESS is not an address: ") + chosen;
      return false;
    }
    return client.open(address, deadline, error);
  }
  address = defaultSpeechdAddress();
  if (client.open(address, deadline, error)) return true;
  const pid_t starter = spawnService(address.path);
  if (starter < 0) return false;
  starters().push_back(starter);
  while (!client.open(address, deadline, error)) {
    if (SsipClock::now() >= deadline) return false;
    events::waitAndPump(kRetryMs);
    collectStarters(starters());
  }
  return true;
}

}  // namespace lq::sapi
