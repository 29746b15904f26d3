// The sound output: every recorded and synthesized sound of the suite goes
// through one output stream, kept open between sounds and reopened only
// when the sample format changes. PCM data is queued in a ring of 16 buffers
// of 8192 bytes; buffers are retired, oldest first, on every pump of the
// event loop as the device reports them played. A key waiting in the
// keyboard queue stops the sound (when stopOnKey is on).
//
// Single-threaded: nothing changes but while the event loop is pumped
// (inside soundBusy, the waits of this unit, or any other wait).
//
// The device is named by the environment variable LOQUAX_AUDIO, else by
// "SAIDADEAUDIO" of section "TRADUTOR" in the settings file: "nulo",
// "tempo", "arquivo:PATH" or an ALSA device (sound/wave_device.h). When it
// cannot be opened the console says so once and the sound goes on silently
// ("nulo").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sound/wave_device.h"

namespace lq::sound {

constexpr int kRingBuffers = 16;
constexpr size_t kBufferSize = 8192;
// The shortest length handed to the device; shorter pieces are filled up
// with silence.
constexpr size_t kMinimumBuffer = 256;

// Options set by the speech units.
struct WaveOutOptions {
  bool stopOnKey = true;       // a waiting key stops playback
  bool asyncPlayback = false;  // playWavFile returns without waiting for the end
  bool rate15 = false;         // play at 1.5 times the sample rate
  bool speechCutting = false;  // "rapido/" twins, and every other pitch period dropped
  // A full ring is waited on for as long as the device moves: a buffer
  // finishes at least once per buffer length while sound plays, however
  // long the sound. Only a device that lets this margin pass beyond one
  // buffer's length without finishing anything counts as stalled, and the
  // sound stops.
  int stallMarginMs = 2000;
};
WaveOutOptions& waveOutOptions();

// Whether a sound takes the speed options (rate15, speechCutting): recorded
// sounds do; a synthesizer that already speaks at the rate the user chose
// plays at its own speed.
enum class Speedup { AsOptions, None };

// Queues raw PCM and returns without waiting for its end: 0, or the device's
// error code when it cannot be opened for this format.
int playPcm(const uint8_t* data, size_t length, uint32_t samplesPerSec, uint16_t channels,
            uint16_t bitsPerSample, Speedup speedup = Speedup::AsOptions);

// Plays a WAV file (OS name) from disk, streaming it, and waits for its end
// unless asyncPlayback is on. -1 for a missing file, a header it cannot
// walk or a failed read; 0 when played, interrupted or empty; otherwise the
// device's open error.
int playWavFile(const std::string& fileName);

// The size of the next piece when remaining bytes of a file's data are left
// and the previous piece had previous bytes (the whole size before the
// first): 8192 at most, and never a last piece of fewer than 256 bytes after
// a full one.
uint32_t wavPieceSize(uint32_t remaining, uint32_t previous);
// The pre-recorded fast version of a sound file: "rapido/" in its folder.
std::string rapidoTwin(const std::string& fileName);

// Plays a WAV image held in memory; nothing when it cannot be walked. Does
// not wait: callers wait with soundBusy.
void playWavMemory(const uint8_t* image, size_t length);

// A pause of ms milliseconds between sounds, rendered as the device keeps
// time: written into a capture as silence (in the format of the last
// sound), waited out on a device that plays in real time, and nothing at
// all on the silent device.
void playPause(int ms);

// Pumps the event loop; stops the sound when stopOnKey is on and a key is
// waiting, or when nothing is in flight. True while buffers are in flight.
bool soundBusy();
// Silences the device at once and retires every buffer in flight.
void stopSound();
// Waits, pumping the event loop, until soundBusy is false.
void waitSoundEnd();

int buffersInFlight();

// Waits ms milliseconds, pumping the event loop all the while.
void waitMs(int ms);

// Shortens a mono piece in place by dropping every other pitch period, so
// that voiced speech plays about twice as fast at the same pitch. 16-bit
// data becomes 8-bit first. Returns the new length in bytes.
size_t cutSpeech(uint8_t* data, size_t length, uint16_t bitsPerSample, uint32_t playbackRate);

// The English text of a device result code.
std::string waveErrorText(int code);

// Every output device by name ("nulo", "tempo", then ALSA's devices).
std::vector<std::string> listOutputDevices();
// The first device whose name equals name without regard to case.
bool findOutputDevice(std::string_view name, int& number);

// The device name in force: LOQUAX_AUDIO, else the settings file's
// "SAIDADEAUDIO" of "TRADUTOR" (as an OS name), else "" (ALSA's default).
std::string configuredDeviceName();
// Closes the stream and plays through the named device from the next
// sound on.
void selectWaveDevice(std::string name);
// The same with a device object of the caller's (tools and tests).
void useWaveDevice(std::unique_ptr<WaveDevice> device, std::string name);
// The name of the device in use ("nulo" after a fallback); "" before the
// first sound.
std::string activeDeviceName();

// Stops the sound and the tone and closes their devices (at program end).
void closeWaveOut();

// The "is a key waiting" test that stopOnKey uses. It must leave the key in
// the queue; it may pump the event loop (console::keyPressed fits). Until
// the console's key queue is wired in, the default answers false. An empty
// function restores the default.
void setKeyWaitingTest(std::function<bool()> test);
bool keyWaiting();

// How a device error found while retiring a buffer is acknowledged: after
// its text is shown, this waits for the user to end a line. The default
// reads a line of the console's input.
void setLineWaiter(std::function<void()> waiter);

// Forgets every buffer, option, device and hook (tests reset the event loop
// first, then this).
void resetWaveOut();

// The looping tone: a WAV image played again and again on a stream of its
// own, beside the main sound, until stopped. A new tone replaces the old.
// An image that cannot be walked plays nothing.
void startTone(std::vector<uint8_t> image);
void stopTone();
bool toneActive();
// Stops the tone and closes its stream; the next tone opens it again on the
// main stream's device.
void closeToneStream();
// A short beep on the tone stream (the window's message beep); nothing
// while a looping tone plays.
void messageBeep();
// The beep's WAV image: 880 Hz for 120 ms, 8-bit mono 11025 Hz.
std::vector<uint8_t> messageBeepImage();

}  // namespace lq::sound
