/*
 * Keeps each settings file parsed in a per-process map keyed by path and uses stat results to
 * decide whether the cached copy may be reused. loadedIniFile stats the path and reuses the cached
 * IniText while device, inode, size and change time all match and the change time is earlier than
 * the coarse clock reading taken at load; otherwise it reads the whole file and caches it afresh.
 * writeIniFile compares the new content with the loaded copy and refuses read-only targets. It
 * replaces the target through a temporary file in the same folder, then caches the written
 * content. The loads counter counts disk reads only; forgetIniFiles drops the map and the counter
 * together.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "platform/fd_io.h"
#include "platform/paths.h"

namespace lq::ini {
namespace {

// What stat reports about a file; every field must match for a cached copy to be reused. changed
// is the modification time.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};
};

struct CachedFile {
  Identity identity;
  timespec loadedAt{};  // the file system's coarse clock when it was read
  // Owned here. loadedIniFile hands out raw pointers into it, and they dangle once remember
  // replaces the text or the entry is erased or forgotten.
  std::unique_ptr<IniText> text;
};

struct IniFileState {
  std::map<std::string, CachedFile> files;
  // Incremented only when loadedIniFile actually reads the disk; writes do not count.
  size_t loads = 0;
};

// Function-local static created on first use and shared by every caller in the process.
IniFileState& state() {
  static IniFileState s;
  return s;
}

// Strict ordering of timespecs: seconds first, then nanoseconds.
bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
bool same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Only a regular file counts; a missing path, a stat error or a directory gives nullopt. stat
// follows symlinks, so the identity is that of the link's target.
std::optional<Identity> identityOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// A file changed within the same tick of the file system's clock as it was
// read may change again without its time moving: only a file older than
// its reading is trusted unread.
bool stillValid(const CachedFile& cached, const Identity& now) {
  const Identity& then = cached.identity;
  return then.device == now.device && then.inode == now.inode && then.size == now.size &&
         same(then.changed, now.changed) && before(now.changed, cached.loadedAt);
}

// Reads in 64 KiB chunks and stops at a chunk shorter than the buffer. It gives nullopt only when
// open fails, so an empty file gives an empty string.
std::optional<std::string> readWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  uint8_t buffer[65536];
  for (size_t n; (n = readFully(fd, buffer, sizeof buffer)) > 0;) {
    content.append(reinterpret_cast<const char*>(buffer), n);
    if (n < sizeof buffer) break;
  }
  close(fd);
  return content;
}

// Stats again after the read or write and stores that identity with the current clock. If the file
// has vanished meanwhile, the entry is dropped, so loadedIniFile then returns nullptr.
void remember(const std::string& path, const std::string& content) {
  IniFileState& s = state();
  const auto identity = identityOf(path);
  if (!identity) {
    s.files.erase(path);
    return;
  }
  CachedFile& cached = s.files[path];
  cached.identity = *identity;
  // Taken after the stat. A file changed in the same tick as this reading has a change time equal
  // to loadedAt, so stillValid's strict comparison fails and the file is read again.
  clock_gettime(CLOCK_REALTIME_COARSE, &cached.loadedAt);
  cached.text = std::make_unique<IniText>(content);
}

// Read-only when no write bit is set at all, or when access refuses writing for the real user.
bool isReadOnly(const struct stat& st, const std::string& path) {
  return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// Writes content into a new file beside target, with mode, and puts it on
// the disk before renaming it over target; then the folder's entry too.
bool replaceFile(const std::string& target, const std::string& content, mode_t mode) {
  // The pid suffix keeps concurrent processes apart. The temporary file sits in the target's
  // folder, so rename stays within one file system and replaces the target in one step.
  const std::string temporary = target + ".tmp-" + std::to_string(getpid());
  // Created 0600 and given its final mode only after the write, through fchmod, which the umask
  // does not affect.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written =
      writeFully(fd, reinterpret_cast<const uint8_t*>(content.data()), content.size()) &&
      fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // close is checked too, because write errors can surface there. On any failure the temporary
  // file is removed and the target is left untouched.
  if (close(fd) != 0 || !written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  // After the rename, the folder is fsynced so that the new directory entry reaches the disk. A
  // failure at this point is ignored, and the write still counts as done.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace

const IniText* loadedIniFile(const std::string& path) {
  IniFileState& s = state();
  const auto identity = identityOf(path);
  if (!identity) {
    s.files.erase(path);
    return nullptr;
  }
  // Example: a file last changed at 10.000 s and read at 12.004 s stays cached; one changed at
  // 12.004 s and read in that same tick is read again on the next call.
  if (auto it = s.files.find(path); it != s.files.end() && stillValid(it->second, *identity)) {
    return it->second.text.get();
  }
  const auto content = readWhole(path);
  if (!content) return nullptr;
  // Bumped before remember, so a file that vanishes between the read and the re-stat still counts
  // as a load but yields nullptr.
  ++s.loads;
  remember(path, *content);
  const auto it = s.files.find(path);
  return it == s.files.end() ? nullptr : it->second.text.get();
}

IniWrite writeIniFile(const std::string& path, const IniText& text) {
  const std::string content = text.content();
  // Loading the current file first means identical content is never rewritten, and the file's mode
  // and time stay as they are.
  if (const IniText* old = loadedIniFile(path); old && old->content() == content) {
    return IniWrite::unchanged;
  }
  const std::string target = fileBehindLinks(path);
  // A new file's mode is 0644 minus the process umask: umask 022 gives 0644 and 077 gives 0600.
  // The umask can only be read by setting it, so it is set to 0 and restored at once.
  mode_t mode = 0644 & ~[] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }();
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (isReadOnly(st, target)) return IniWrite::readOnly;
    // An existing file keeps all its permission bits, including setuid, setgid and sticky.
    mode = st.st_mode & 07777;
  }
  if (!replaceFile(target, content, mode)) return IniWrite::failed;
  // Cached under the path as given, not the resolved target, which is the key loadedIniFile looks
  // up.
  remember(path, content);
  return IniWrite::written;
}

size_t iniFileLoads() {
  return state().loads;
}

void forgetIniFiles() {
  state() = IniFileState{};
}

}  // namespace lq::ini
