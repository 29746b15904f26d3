#include "files/file_chooser.h"

#include "console/console.h"

namespace lq::files {
namespace {

constexpr unsigned char kEnter = 13;
constexpr unsigned char kEscape = 27;

}  // namespace

unsigned char& lastKey() {
  static unsigned char key = 0;
  return key;
}

std::string chooseFileName(int, std::string_view) {
  std::string name;
  if (!console::readPlainLine(name)) {
    lastKey() = kEscape;
    return {};
  }
  // A line holding only the Escape character answers as the key would.
  if (name == "\x1b") {
    lastKey() = kEscape;
    return {};
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  lastKey() = kEnter;
  return name;
}

}  // namespace lq::files
