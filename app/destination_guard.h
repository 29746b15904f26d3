// Keeps the destination a valid WAV file at every moment a user could stop
// the program. Its header is rewritten after every appended file (one
// 44-byte write), so even a program killed without warning leaves a file
// every player opens; and when a write fails or the program is stopped by
// SIGTERM, SIGHUP, SIGINT, SIGQUIT or SIGPIPE in the middle of a file, the
// header is made to describe exactly the whole sample frames written and
// the file is cut after them.
//
// What the signal handler reads is kept in lock-free atomics and a fixed
// buffer published by one of them, and it makes only async-signal-safe
// calls (pwrite, ftruncate, unlink).
#pragma once

#include <cstdint>

namespace lq::joiner {

// Takes the freshly created destination (its header not yet written) and
// installs the signal handlers, chained to those already there. A signal
// the program was started with ignored (nohup's SIGHUP, say) stays ignored.
void guardDestination(int fd);

// The format the header describes: the template's (mono, 11025 Hz, 8-bit)
// until the first accepted file fixes it.
void guardFormat(uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels);

// The number of sample bytes that follow the header on disk now.
void guardSamplesWritten(uint32_t bytes);
uint32_t guardedSamples();

// Cuts what follows the last whole sample frame written and rewrites the
// header to match. False when the file refuses either.
bool commitDestination();

// While the destination is a new file standing under a name of its own,
// not yet in the place of the file it replaces, a stop signal removes that
// name: the old file stays as it was. nullptr forgets the name. A path too
// long for the guard's buffer is not kept (false).
bool guardTemporaryName(const char* path);

// The destination is closed: nothing is guarded any more.
void releaseDestination();

// The frame size the header implies: whole bytes per sample times channels,
// at least 1.
uint32_t frameBytes(uint16_t bitsPerSample, uint16_t channels);

}  // namespace lq::joiner
