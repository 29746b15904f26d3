/*
 * Helpers the tests share. They create and remove temporary folders, read and write whole files,
 * and build WAV images byte by byte with every field little-endian. They also start programs with
 * posix_spawn, with standard input read from a file and standard output and error gathered in one
 * file. A static object sets up a private settings folder and the silent sound device before any
 * test runs, and a leak-checker hook silences leaks from GLib.
 */
#include "testing/test_support.h"
#include "testing/build_paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace lq::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lqtest-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; without a folder no test can go on, so the process
  // aborts.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions are added back first so that a folder a test made read-only can still be
  // removed. Errors are ignored so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Write failures are not reported; the file is truncated first.
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as no bytes.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

namespace {

void putId(Bytes& b, const char* id) {
  b.insert(b.end(), id, id + 4);
}

void put32(Bytes& b, uint32_t v) {
  // Least significant byte first: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

WavBuilder& WavBuilder::riff(const char* id, const char* form) {
  putId(bytes_, id);
  // A placeholder RIFF size that build fills in.
  put32(bytes_, 0);
  putId(bytes_, form);
  return *this;
}

WavBuilder& WavBuilder::fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                            uint32_t bodySize, const char* id) {
  putId(bytes_, id);
  put32(bytes_, bodySize);
  Bytes body;
  // The bits are divided by 8 before multiplying, so 16-bit stereo gives 4 and, at 44100 Hz, a
  // byte rate of 176400; 12 bits count as one byte.
  const auto align = static_cast<uint16_t>(bits / 8 * channels);
  put16(body, tag);
  put16(body, channels);
  put32(body, rate);
  put32(body, rate * align);
  put16(body, align);
  put16(body, bits);
  // A body size below 16 cuts the fields short and one above 16 pads with zeros; the declared size
  // is bodySize either way.
  body.resize(bodySize, 0);
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  return *this;
}

WavBuilder& WavBuilder::chunk(const char* id, const Bytes& body, bool padOdd) {
  chunkHeader(id, static_cast<uint32_t>(body.size()));
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  // The pad byte is not counted in the chunk's declared size.
  if (padOdd && body.size() % 2 == 1) bytes_.push_back(0);
  return *this;
}

WavBuilder& WavBuilder::chunkHeader(const char* id, uint32_t declaredSize) {
  putId(bytes_, id);
  put32(bytes_, declaredSize);
  return *this;
}

WavBuilder& WavBuilder::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes WavBuilder::build() const {
  Bytes out = bytes_;
  if (out.size() >= 8) {
    // Everything after the first 8 bytes: for a 44-byte header with no data this is 36. Images
    // shorter than 8 bytes are left as they are.
    const auto size = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  return out;
}

Bytes patternBytes(uint32_t count, uint8_t seed) {
  Bytes b(count);
  // Byte i is (i + seed) mod 251: with seed 3, bytes 0 to 250 hold 3 ... 250, 0, 1 ... 249, and
  // byte 251 holds 3 again.
  for (uint32_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>((i + seed) % 251);
  return b;
}

Bytes extensibleFmt(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes chunk;
  // 8 bytes of chunk header plus the 40-byte body.
  chunk.reserve(48);
  putId(chunk, "fmt ");
  put32(chunk, 40);
  const auto align = static_cast<uint16_t>(bits / 8 * channels);
  put16(chunk, 0xFFFE);
  put16(chunk, channels);
  put32(chunk, rate);
  put32(chunk, rate * align);
  put16(chunk, align);
  put16(chunk, bits);
  put16(chunk, 22);    // extension size
  put16(chunk, bits);  // valid bits per sample
  // One bit per channel, so 2 channels give 0x3. From 32 channels on, all bits are set, because
  // shifting a 32-bit value by 32 is undefined.
  put32(chunk, channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1);
  put32(chunk, subFormat);
  // subFormat fills the first four of the GUID's sixteen bytes; these twelve fixed bytes complete
  // it.
  const uint8_t guidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  for (uint8_t byte : guidTail) chunk.push_back(byte);
  return chunk;
}

Bytes canonicalWav(uint32_t rate, uint16_t bits, uint16_t channels, uint32_t dataSize,
                   uint8_t seed) {
  // 12 bytes of RIFF header, 24 of "fmt " and 8 of data header make the 44-byte header.
  return WavBuilder()
      .riff()
      .fmt(1, channels, rate, bits)
      .chunk("data", patternBytes(dataSize, seed))
      .build();
}

std::string binPath(const std::string& program) {
  return lq::testing::binDir() + "/" + program;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::string& cwd,
                     const std::vector<std::string>& extraEnv) {
  return runCommand(binPath(program), args, input, cwd, extraEnv);
}

RunResult runCommand(const std::string& path, const std::vector<std::string>& args,
                     const std::string& input, const std::string& cwd,
                     const std::vector<std::string>& extraEnv) {
  // Input and output go through files in a folder that is removed when the function returns.
  TempDir io;
  const std::string inPath = io.file("in");
  const std::string outPath = io.file("out");
  writeFile(inPath, Bytes(input.begin(), input.end()));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // Standard error goes into the same file as standard output, so the two are interleaved in the
  // order written.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The child changes folder after the fork; this is a non-standard extension of posix_spawn.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // An extra entry replaces an inherited one of the same name.
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // Entries match by the text before '='; an extra entry without '=' matches only an inherited
    // entry equal to the whole of it.
    for (const auto& extra : extraEnv) replaced = replaced || nameOf(extra) == nameOf(entry);
    if (!replaced) envStrings.push_back(entry);
  }
  // Extra entries follow the inherited ones, in the order given.
  for (const auto& e : extraEnv) envStrings.push_back(e);
  std::vector<char*> envp;
  // The pointers point into envStrings, which must outlive the spawn call.
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  RunResult result;
  pid_t pid = 0;
  // If the spawn fails, exitCode stays -1 and the output is whatever the output file holds, which
  // is nothing if it was never created.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal reports 128 plus its number: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  const Bytes out = readFile(outPath);
  result.output.assign(out.begin(), out.end());
  return result;
}

}  // namespace lq::testing

namespace lq::testing {
namespace {

// Every test runs with its own settings folder, so that nothing a test
// writes reaches the user's real settings, and programs started by tests
// inherit it; and with the silent sound device.
struct PrivateSettingsFolder {
  // Built during static initialisation, so the variables are set before any test runs and are
  // inherited by every program a test starts.
  PrivateSettingsFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqconfig-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    // Overwritten even when set, so the user's own settings folder is never used.
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    // No test may need a sound card: programs started by tests stay silent
    // unless a test asks for another device.
    setenv("LOQUAX_AUDIO", "nulo", 0);
  }
  ~PrivateSettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const PrivateSettingsFolder privateSettings;

}  // namespace
}  // namespace lq::testing

// Leak checking in the sanitizer build: GLib, which libraries under the
// suite load, keeps some of what it allocated for the life of the process.
// That memory is the libraries' own, not the suite's.
extern "C" const char* __lsan_default_suppressions() {
  // The rule is matched against the library file name.
  return "leak:libglib-2.0.so\n";
}
