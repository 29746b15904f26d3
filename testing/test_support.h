// Shared helpers for the tests: temporary folders, small WAV fixtures and
// running the programs of the build tree through a pipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lq::testing {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
bool fileExists(const std::string& path);

// Builds WAV images chunk by chunk.
class WavBuilder {
 public:
  WavBuilder& riff(const char* id = "RIFF", const char* form = "WAVE");
  WavBuilder& fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                  uint32_t bodySize = 16, const char* id = "fmt ");
  WavBuilder& chunk(const char* id, const Bytes& body, bool padOdd = false);
  // A chunk header whose declared size need not match what follows.
  WavBuilder& chunkHeader(const char* id, uint32_t declaredSize);
  WavBuilder& raw(const Bytes& bytes);
  // Fills the RIFF size at offset 4 with the image's length minus 8.
  Bytes build() const;

 private:
  Bytes bytes_;
};

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk (header and 40-byte body) whose
// sub-format GUID carries subFormat (1 PCM, 3 float), with a channel mask
// for the first channels speakers.
Bytes extensibleFmt(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits);

// A canonical PCM file: 44-byte header and data bytes counting 0, 1, 2 ...
// (mod 251, so that pieces are told apart).
Bytes canonicalWav(uint32_t rate, uint16_t bits, uint16_t channels, uint32_t dataSize,
                   uint8_t seed = 0);
Bytes patternBytes(uint32_t count, uint8_t seed);

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs a program of the build tree in folder cwd with input on its standard
// input, environment extra (NAME=VALUE entries) added.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::string& cwd,
                     const std::vector<std::string>& extraEnv = {});

// The same, for any program given by its path (a shell, for example).
RunResult runCommand(const std::string& path, const std::vector<std::string>& args,
                     const std::string& input, const std::string& cwd,
                     const std::vector<std::string>& extraEnv = {});

std::string binPath(const std::string& program);

}  // namespace lq::testing
