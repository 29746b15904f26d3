#include "platform/paths.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace lq {

std::string executableDir() {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string path(buf.data(), static_cast<size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string installedDataDir() {
  if (const char* forced = std::getenv("LOQUAX_DATA"); forced && *forced) return forced;
  const std::string exe = executableDir();
  const std::string parent = exe.substr(0, exe.rfind('/'));
  return parent + "/share/loquax";
}

std::string userConfigDir() {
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

}  // namespace lq
