/*
 * Finds the program's own folder, its data and settings folders and the current directory, using
 * /proc, environment variables and POSIX calls. It also follows symbolic links to find the file
 * that a replacement must overwrite.
 */
#include "platform/paths.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace lq {

std::string executableDir() {
  std::vector<char> buf(PATH_MAX + 1);
  // readlink does not end the bytes with a NUL, so the returned length n bounds the string.
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string path(buf.data(), static_cast<size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string installedDataDir() {
  // A nonempty LOQUAX_DATA overrides the computed folder.
  if (const char* forced = std::getenv("LOQUAX_DATA"); forced && *forced) return forced;
  const std::string exe = executableDir();
  // When executableDir is empty or "/", parent is empty and the result is "/share/loquax".
  const std::string parent = exe.substr(0, exe.rfind('/'));
  return parent + "/share/loquax";
}

std::string userConfigDir() {
  // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME, then the password
  // entry, gives the base; with neither, the result is "/.config/loquax".
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return std::string(xdg) + "/loquax";
  }
  const char* home = std::getenv("HOME");
  std::string base;
  if (home && *home) {
    base = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    base = pw->pw_dir;
  }
  return base + "/.config/loquax";
}

std::string systemConfigDir() {
  return "/etc/loquax";
}

std::string currentDirectory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return {};
  return buf.data();
}

std::string fileBehindLinks(const std::string& path) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    std::string resolved = real;
    std::free(real);
    return resolved;
  }
  // realpath fails when the chain ends at a missing file, and then one level of link is read by
  // hand. A relative target is joined to the link's folder: "cfg/a.ini" pointing to "b.ini" gives
  // "cfg/b.ini".
  char target[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n <= 0) return path;
  const std::string link(target, static_cast<size_t>(n));
  if (link.front() == '/') return link;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
}

}  // namespace lq
