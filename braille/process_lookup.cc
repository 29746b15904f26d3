#include "braille/process_lookup.h"

#include <dirent.h>

#include <cctype>
#include <fstream>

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

// The first line of a small file, or "" when it cannot be read (the process
// may have ended meanwhile).
std::string firstLine(const std::string& path, char end) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line, end);
  return line;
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
    found = namesProgram(firstLine(folder + "/comm", '\n'), name) ||
            namesProgram(firstLine(folder + "/cmdline", '\0'), name);
  }
  closedir(dir);
  return found;
}

}  // namespace lq::braille
