// The entry points of libmbrola.so over the one LibraryState.
#include "tts/mbrola/mbrola_api.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tts/mbrola/mbrola_state.h"

namespace lq::mbrola {

// A function-local static built on first use; every entry point reaches this same state through
// it.
LibraryState& libraryState() {
  static LibraryState state;
  return state;
}

// Assigning a fresh LibraryState frees the voice and synthesizer through their unique_ptrs and
// returns every field to its default.
void resetLibraryState() {
  libraryState() = LibraryState{};
}

// Hands the code back so that a caller can record and return an error in one statement.
int fail(int code, std::string text) {
  LibraryState& s = libraryState();
  s.lastError = code;
  s.lastErrorText = std::move(text);
  return code;
}

// Writes at most length - 1 bytes plus the terminator; a null buffer or a length of 0 or less
// writes nothing. A 20-character text with length 8 writes 7 bytes and a zero, and returns 20.
int copyOut(const std::string& text, char* buffer, int length) {
  if (buffer && length > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size());
}

namespace {

// Samples of the voice's rate become samples of the output rate.
void moveToOutput(LibraryState& s) {
  // Drains the synthesizer in pieces of 4096 samples into atVoiceRate, then hands that queue to
  // the rate changer, which fills atOutputRate.
  float piece[4096];
  size_t n;
  while ((n = s.synthesizer->take(piece, std::size(piece))) > 0)
    s.atVoiceRate.insert(s.atVoiceRate.end(), piece, piece + n);
  s.rateChanger.convert(s.atVoiceRate, s.atOutputRate);
}

}  // namespace
}  // namespace lq::mbrola

using namespace lq::mbrola;

int init_MBR(const char* voicePath) {
  return init_rename_MBR(voicePath, nullptr, nullptr);
}

// Pending input and sound from an earlier voice are dropped before loading. On failure,
// loadVoiceInto has already recorded the error, and its number is returned.
int init_rename_MBR(const char* voicePath, const char* renames, const char* clones) {
  LibraryState& s = libraryState();
  s.partialLine.clear();
  s.discardingLine = false;
  s.atVoiceRate.clear();
  s.atOutputRate.clear();
  if (!loadVoiceInto(s, voicePath, renames, clones)) return s.lastError;
  // A successful load clears any earlier error.
  s.lastError = 0;
  s.lastErrorText.clear();
  return 0;
}

// Everything returns to the starting state except the setNoError_MBR setting; volume and output
// rate go back to their defaults.
void close_MBR(void) {
  const int noError = libraryState().noError;
  resetLibraryState();
  libraryState().noError = noError;
}

int flush_MBR(void) {
  LibraryState& s = libraryState();
  if (!s.synthesizer) return fail(MBR_ERROR_NOT_READY, "no voice loaded");
  // What is left of a line without its line end is a line of its own.
  if (!s.partialLine.empty()) {
    // If the completed line fails, its error is returned and the synthesizer is not flushed.
    const int written = write_MBR("\n");
    if (written < 0) return written;
  }
  s.synthesizer->flush();
  moveToOutput(s);
  // The sample kept for the next interpolation has no next one now.
  s.atVoiceRate.clear();
  s.rateChanger.reset();
  return 0;
}

int read_MBR(short* buffer, int count) {
  return readtype_MBR(buffer, count, MBR_LIN16);
}

// Samples are taken from the front of the output queue and removed once they are written. A count
// of 0 reads nothing and returns 0. The type must be one of the four MBR_ sample types, 0 to 3.
int readtype_MBR(void* buffer, int count, int type) {
  LibraryState& s = libraryState();
  if (!s.synthesizer) return fail(MBR_ERROR_NOT_READY, "no voice loaded");
  if (!buffer || count < 0 || type < MBR_LIN16 || type > MBR_ALAW)
    return fail(MBR_ERROR_ARGUMENT, "bad read buffer, count or sample type");
  moveToOutput(s);
  const size_t n = std::min(static_cast<size_t>(count), s.atOutputRate.size());
  for (size_t i = 0; i < n; ++i) {
    // Volume is applied when samples are read, so a change also affects sound already queued.
    const int16_t v = clipTo16(s.atOutputRate[i] * s.volume);
    if (type == MBR_LIN16) static_cast<int16_t*>(buffer)[i] = v;
    if (type == MBR_LIN8) static_cast<uint8_t*>(buffer)[i] = toLinear8(v);
    if (type == MBR_ULAW) static_cast<uint8_t*>(buffer)[i] = toMuLaw(v);
    if (type == MBR_ALAW) static_cast<uint8_t*>(buffer)[i] = toALaw(v);
  }
  s.atOutputRate.erase(s.atOutputRate.begin(), s.atOutputRate.begin() + static_cast<long>(n));
  return static_cast<int>(n);
}

// Unlike close_MBR, the voice and the settings stay; only pending input, queued samples and the
// synthesizer's own state are reset.
void reset_MBR(void) {
  LibraryState& s = libraryState();
  s.partialLine.clear();
  s.discardingLine = false;
  s.atVoiceRate.clear();
  s.atOutputRate.clear();
  s.rateChanger.reset();
  if (s.synthesizer) s.synthesizer->reset();
}

int lastError_MBR(void) {
  return libraryState().lastError;
}

int lastErrorStr_MBR(char* buffer, int length) {
  return copyOut(libraryState().lastErrorText, buffer, length);
}

void setNoError_MBR(int noError) {
  LibraryState& s = libraryState();
  s.noError = noError;
  // Any nonzero value turns bridging on; a voice loaded later is not touched here.
  if (s.synthesizer) s.synthesizer->setBridging(noError != 0);
}

int getNoError_MBR(void) {
  return libraryState().noError;
}

// A rate out of range is only recorded as an error, because the function returns nothing, and the
// current rate stays. Queued voice-rate samples are dropped.
void setFreq_MBR(int frequency) {
  LibraryState& s = libraryState();
  if (frequency < 8000 || frequency > 48000) {
    fail(MBR_ERROR_ARGUMENT, "output rate out of range: " + std::to_string(frequency));
    return;
  }
  s.frequency = frequency;
  s.atVoiceRate.clear();
  if (s.voice) s.rateChanger.setRates(int(s.voice->sampleRate), frequency);
}

int getFreq_MBR(void) {
  const LibraryState& s = libraryState();
  // 0 means no rate was set, so the voice's rate is reported, or 16000 when no voice is loaded.
  if (s.frequency > 0) return s.frequency;
  return s.voice ? int(s.voice->sampleRate) : 16000;
}

void setVolumeRatio_MBR(float ratio) {
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(ratio >= 0 && ratio <= 100)) {
    fail(MBR_ERROR_ARGUMENT, "volume ratio out of range");
    return;
  }
  libraryState().volume = ratio;
}

float getVolumeRatio_MBR(void) {
  return libraryState().volume;
}

int getVersion_MBR(char* buffer, int length) {
  return copyOut("1.0 (voice format 1)", buffer, length);
}

#ifndef LQ_MBROLA_LEAVE_OUT_SET_PARSER
// The pointer is stored as given; null clears it.
void setParser_MBR(void* parser) {
  libraryState().parser = parser;
}
#endif
