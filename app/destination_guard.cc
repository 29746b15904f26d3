#include "app/destination_guard.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};
constexpr size_t kSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

// Plain lock-free data: the signal handler reads it.
struct GuardState {
  std::atomic<int> fd{-1};
  std::atomic<uint32_t> samplesPerSec{11025};
  std::atomic<uint16_t> bitsPerSample{8};
  std::atomic<uint16_t> channels{1};
  std::atomic<uint32_t> written{0};
  // The name of a destination not yet in its place; read only while
  // temporarySet is true, and written only while it is false.
  std::atomic<bool> temporarySet{false};
  char temporary[PATH_MAX] = {};
  struct sigaction previous[kSignalCount] = {};
  bool installed = false;
};

GuardState guard;

static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(std::atomic<uint16_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: the header is built on the stack.
bool commitNow() {
  const int fd = guard.fd.load();
  if (fd < 0) return true;
  const uint16_t bits = guard.bitsPerSample.load();
  const uint16_t channels = guard.channels.load();
  const uint32_t frame = frameBytes(bits, channels);
  const uint32_t whole = guard.written.load() / frame * frame;
  uint8_t header[wav::kHeaderSize];
  wav::buildWavHeader(header, guard.samplesPerSec.load(), bits, channels,
                      static_cast<int32_t>(whole));
  // Only a file that holds more than the whole frames is cut: a truncation
  // to the same length still costs the file system work.
  const auto length = static_cast<off_t>(wav::kHeaderSize + whole);
  struct stat st {};
  const bool cut = (fstat(fd, &st) == 0 && st.st_size == length) || ftruncate(fd, length) == 0;
  const bool headed = pwrite(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  return cut && headed;
}

void onStopSignal(int signal) {
  const int savedErrno = errno;
  if (guard.temporarySet.load()) unlink(guard.temporary);
  commitNow();
  guard.fd.store(-1);
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kStopSignals[i] != signal) continue;
    const struct sigaction& before = guard.previous[i];
    // The terminal's own handler gives the screen back and ends the program.
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL &&
        before.sa_handler != SIG_IGN) {
      before.sa_handler(signal);
    }
  }
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  sigaction(signal, &defaults, nullptr);
  raise(signal);
  errno = savedErrno;
}

void installHandlers() {
  if (guard.installed) return;
  guard.installed = true;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kStopSignals[i], nullptr, &guard.previous[i]);
    if (guard.previous[i].sa_handler == SIG_IGN) continue;
    sigaction(kStopSignals[i], &action, nullptr);
  }
}

}  // namespace

uint32_t frameBytes(uint16_t bitsPerSample, uint16_t channels) {
  const uint32_t frame = static_cast<uint32_t>(bitsPerSample / 8) * channels;
  return frame == 0 ? 1 : frame;
}

void guardDestination(int fd) {
  guard.written.store(0);
  guardFormat(11025, 8, 1);
  guard.fd.store(fd);
  installHandlers();
}

void guardFormat(uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels) {
  guard.samplesPerSec.store(samplesPerSec);
  guard.bitsPerSample.store(bitsPerSample);
  guard.channels.store(channels);
}

void guardSamplesWritten(uint32_t bytes) {
  guard.written.store(bytes);
}

uint32_t guardedSamples() {
  return guard.written.load();
}

bool commitDestination() {
  return commitNow();
}

bool guardTemporaryName(const char* path) {
  guard.temporarySet.store(false);
  if (path == nullptr || std::strlen(path) >= sizeof guard.temporary) return path == nullptr;
  std::strcpy(guard.temporary, path);
  guard.temporarySet.store(true);
  return true;
}

void releaseDestination() {
  guard.fd.store(-1);
  guard.temporarySet.store(false);
}

}  // namespace lq::joiner
