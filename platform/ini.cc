#include "platform/ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace lq::ini {
namespace {

constexpr char kFileName[] = "Loquax.ini";
constexpr size_t kMaxValue = 50000;

struct IniState {
  bool legacy = false;
  bool readOnlyTold = false;
  std::string notice;  // Windows-1252, until taken
};

IniState& state() {
  static IniState s;
  return s;
}

bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

std::string legacyPath() {
  return systemConfigDir() + "/" + kFileName;
}
std::string userPath() {
  return suiteDataDir() + "/" + kFileName;
}
// The defaults shipped with the programs, read when neither settings file
// gives a key a value. Never written.
std::string installedDefaultsPath() {
  return installedDataDir() + "/" + kFileName;
}

std::string readFrom(const std::string& path, std::string_view section, std::string_view key) {
  const IniText* text = loadedIniFile(path);
  if (!text) return {};
  std::string value = text->get(section, key).value_or("");
  if (value.size() > kMaxValue) value.resize(kMaxValue);
  return value;
}

void makeFolders(const std::string& folder) {
  for (size_t slash = 1; slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0755);
  }
  mkdir(folder.c_str(), 0755);
}

void writeTo(const std::string& path, std::string_view section, std::string_view key,
             std::string_view value) {
  const IniText* before = loadedIniFile(path);
  // Speaking rewrites some keys with the value they hold: nothing to do.
  if (before && before->get(section, key) == std::string(value)) return;
  IniText text = before ? *before : IniText("");
  text.set(section, key, value);
  // A file the user made read-only stays as it is: the values asked for
  // hold for this run only, and the user hears why once.
  if (writeIniFile(path, text) == IniWrite::readOnly && !state().readOnlyTold) {
    state().readOnlyTold = true;
    state().notice = fromUtf8("O arquivo de configuração " + path +
                              " é somente leitura: as mudanças valem só até o fim do programa.");
  }
}

std::string readUnexpanded(std::string_view section, std::string_view key);

// The suite's program folder. Its own value is taken as written: expanding
// macros inside it would make a value such as "x@/" expand for ever.
std::string programFolder() {
  const std::string configured = readUnexpanded("LOQUAX", "PGMLOQUAX");
  if (configured.empty() || configured[0] == '@') return fromUtf8(executableDir());
  return configured;
}

// One pass from left to right: a folder put in place of a macro is not
// scanned again, so no value can make the expansion run for ever.
std::string expandMacros(const std::string& value) {
  if (value == "@") return fromUtf8(executableDir());
  std::string out;
  size_t i = 0;
  while (i < value.size()) {
    const std::string_view rest = std::string_view(value).substr(i);
    if (rest.starts_with("@@/") || rest.starts_with("@@\\")) {
      out += fromUtf8(suiteDataDir()) + "/";
      i += 3;
    } else if (rest.starts_with("@/") || rest.starts_with("@\\")) {
      out += programFolder() + "/";
      i += 2;
    } else {
      out += value[i++];
    }
  }
  return out;
}

}  // namespace

std::string suiteDataDir() {
  const std::string user = userConfigDir();
  if (!exists(user + "/" + kFileName) && exists(legacyPath())) return systemConfigDir();
  return user;
}

namespace {

std::string readUnexpanded(std::string_view section, std::string_view key) {
  std::string value = readFrom(userPath(), section, key);
  if (value.empty() && state().legacy) value = readFrom(legacyPath(), section, key);
  if (value.empty()) value = readFrom(installedDefaultsPath(), section, key);
  return value;
}

}  // namespace

std::string iniRead(std::string_view section, std::string_view key) {
  return expandMacros(readUnexpanded(section, key));
}

std::string iniReadDefault(std::string_view section, std::string_view key,
                           std::string_view defaultValue) {
  std::string value(trimBlanks(iniRead(section, key)));
  if (!value.empty()) return value;
  iniWrite(section, key, defaultValue);
  return std::string(defaultValue);
}

void iniWrite(std::string_view section, std::string_view key, std::string_view value) {
  const std::string folder = suiteDataDir();
  makeFolders(folder);
  writeTo(folder + "/" + kFileName, section, key, value);
  const std::string legacy = legacyPath();
  if (state().legacy && folder != systemConfigDir() && exists(legacy)) {
    writeTo(legacy, section, key, value);
  }
}

void setLegacyIni(bool on) {
  state().legacy = on;
}
bool legacyIni() {
  return state().legacy;
}

bool isYes(std::string_view value) {
  return !value.empty() && upperLatin1(static_cast<unsigned char>(value[0])) == 'S';
}

std::string takeIniNotice() {
  return std::exchange(state().notice, std::string());
}

void resetIni() {
  state() = IniState{};
  forgetIniFiles();
}

}  // namespace lq::ini
