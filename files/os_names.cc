#include "files/os_names.h"

#include <map>

#include "platform/text_encoding.h"

namespace lq::files {
namespace {

// Few entries: one per name chosen from a list during the run.
std::map<std::string, std::string, std::less<>>& registry() {
  static std::map<std::string, std::string, std::less<>> names;
  return names;
}

}  // namespace

void rememberOsName(std::string_view name, std::string_view osName) {
  registry()[std::string(name)] = std::string(osName);
}

std::string osFileName(std::string_view name) {
  const auto found = registry().find(name);
  if (found != registry().end()) return found->second;
  return toUtf8(name);
}

void forgetOsNames() {
  registry().clear();
}

}  // namespace lq::files
