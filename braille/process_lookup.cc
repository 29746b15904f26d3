#include "braille/process_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace lq::braille {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool namesProgram(std::string_view candidate, std::string_view name) {
  const size_t slash = candidate.find_last_of('/');
  if (slash != std::string_view::npos) candidate.remove_prefix(slash + 1);
  return sameLetters(candidate, name) || sameLetters(candidate, std::string(name) + ".exe");
}

// The start of a small file up to the first end byte, or "" when it cannot
// be read (the process may have ended meanwhile). Plain system calls: the
// lookup runs over every process at each start.
std::string firstLine(const std::string& path, char end) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[256];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0) return "";
  const std::string_view text(buffer, static_cast<size_t>(n));
  return std::string(text.substr(0, text.find(end)));
}

bool isProcessFolder(const char* name) {
  if (*name == 0) return false;
  for (const char* p = name; *p != 0; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

}  // namespace

bool processRunning(std::string_view name, const std::string& procDir) {
  DIR* dir = opendir(procDir.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (!found) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (!isProcessFolder(entry->d_name)) continue;
    const std::string folder = procDir + "/" + entry->d_name;
    const std::string comm = firstLine(folder + "/comm", '\n');
    // The command line costs a look into the process's memory: only a
    // Windows loader, which may keep its own name, needs it.
    found = namesProgram(comm, name) ||
            (comm.starts_with("wine") && namesProgram(firstLine(folder + "/cmdline", '\0'), name));
  }
  closedir(dir);
  return found;
}

}  // namespace lq::braille
