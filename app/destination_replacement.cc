#include "app/destination_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/destination_guard.h"
#include "platform/paths.h"

namespace lq::joiner {
namespace {

struct Replacement {
  bool pending = false;
  int fd = -1;
  std::string target;     // the file replaced
  std::string temporary;  // the new file's own name; empty while it has none
};

Replacement& replacement() {
  static Replacement r;
  return r;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A hidden name beside the target: the file list does not show it.
std::string temporaryNameFor(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + file + ".sndmerge-" + std::to_string(getpid());
}

// The new file with a name of its own, known to the signal handler first.
int openNamed(Replacement& r, mode_t mode) {
  r.temporary = temporaryNameFor(r.target);
  if (!guardTemporaryName(r.temporary.c_str())) return -1;
  const int fd = open(r.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    guardTemporaryName(nullptr);
    r.temporary.clear();
  }
  return fd;
}

// A file without a name gets one for the rename: linked through /proc.
bool giveName(Replacement& r) {
  if (!r.temporary.empty()) return true;
  const std::string temporary = temporaryNameFor(r.target);
  if (!guardTemporaryName(temporary.c_str())) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(r.fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    guardTemporaryName(nullptr);
    return false;
  }
  r.temporary = temporary;
  return true;
}

}  // namespace

ReplacementOpen openReplacement(const std::string& osName, int& fd) {
  Replacement& r = replacement();
  r = Replacement{};
  r.target = fileBehindLinks(osName);
  struct stat st {};
  if (stat(r.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return ReplacementOpen::notRegular;
  }
  const mode_t mode = st.st_mode & 07777;
  fd = open(folderOf(r.target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) fd = openNamed(r, 0600);
  // The old file's mode, whatever the umask would have made of it.
  if (fd < 0 || fchmod(fd, mode) != 0) {
    if (fd >= 0) close(fd);
    fd = -1;
    dropReplacement();
    return ReplacementOpen::failed;
  }
  r.fd = fd;
  r.pending = true;
  return ReplacementOpen::opened;
}

bool replacementPending() {
  return replacement().pending;
}

bool settleReplacement() {
  Replacement& r = replacement();
  if (!r.pending) return true;
  if (!giveName(r)) return false;
  if (rename(r.temporary.c_str(), r.target.c_str()) != 0) return false;
  guardTemporaryName(nullptr);
  r = Replacement{};
  return true;
}

void dropReplacement() {
  Replacement& r = replacement();
  guardTemporaryName(nullptr);
  if (!r.temporary.empty()) unlink(r.temporary.c_str());
  r = Replacement{};
}

}  // namespace lq::joiner
