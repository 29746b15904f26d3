/*
 * Tests how the output device is chosen and what each back-end promises the playback ring. A name
 * comes from the environment or the ini setting, and the list and lookup ignore case. A device
 * that fails to open is reported once, and sound then goes on through "nulo". The paced device
 * keeps to the clock, capture file names are built, ALSA's null PCM plays files to the end, and
 * the tone stream captures into its own "-tom" file. Most tests use the SoundTest fixture and its
 * temporary folder `dir`, and capture results are checked by reading the written WAV files back.
 */
#include <gtest/gtest.h>

#include "console/console.h"

#include <fstream>

#include "sound/wave_out.h"
#include "sound/wave_test_support.h"
#include "wav/wav_header.h"

namespace lq::sound::testing {
namespace {

using lq::testing::canonicalWav;
using lq::testing::patternBytes;
using lq::testing::readFile;

// The result of mkdir is ignored, so a folder left by an earlier call is fine. ini::resetIni is
// called after the file is written so the next read sees this text and not what was read before.
void writeIni(const std::string& folder, const std::string& text) {
  mkdir((folder + "/loquax").c_str(), 0755);
  std::ofstream(folder + "/loquax/Loquax.ini") << text;
  ini::resetIni();
}

// --- Which device -----------------------------------------------------------

TEST_F(SoundTest, DeviceNameComesFromTheEnvironmentThenTheSettings) {
  // With neither the environment variable nor a settings file, the name is empty.
  EXPECT_EQ(configuredDeviceName(), "");
  // The value has blanks on both sides and a Latin-1 byte; the expected result shows the blanks
  // trimmed and that byte converted to its two-byte UTF-8 form.
  writeIni(dir.path(),
           "[TRADUTOR]\r\nSAIDADEAUDIO= arquivo:/tmp/sa\xED"
           "da.wav \r\n");
  EXPECT_EQ(configuredDeviceName(),
            "arquivo:/tmp/sa\xC3\xAD"
            "da.wav");
  // The environment variable takes precedence over the settings. It is unset at the end so later
  // tests read the settings again.
  setenv("LOQUAX_AUDIO", "tempo", 1);
  EXPECT_EQ(configuredDeviceName(), "tempo");
  unsetenv("LOQUAX_AUDIO");
}

TEST_F(SoundTest, FirstSoundOpensTheConfiguredDevice) {
  const std::string out = dir.file("first.wav");
  setenv("LOQUAX_AUDIO", ("arquivo:" + out).c_str(), 1);
  const Bytes data = patternBytes(300, 0);
  // No device is open until the first sound; its name is taken at that point.
  EXPECT_EQ(activeDeviceName(), "");
  EXPECT_EQ(playPcm(data.data(), data.size(), 11025, 1, 16), 0);
  unsetenv("LOQUAX_AUDIO");
  EXPECT_EQ(activeDeviceName(), "arquivo:" + out);
  // A 44-byte header plus the 300 data bytes. At 300 bytes the piece is above the 256-byte
  // minimum, so it is written unpadded.
  EXPECT_EQ(readFile(out).size(), 44u + 300);
}

TEST_F(SoundTest, DeviceListHasOurDevicesAndIsSearchedWithoutCase) {
  const std::vector<std::string> names = listOutputDevices();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "nulo");
  EXPECT_EQ(names[1], "tempo");
  int number = -1;
  // The search ignores case, so "TEMPO" finds "tempo" at index 1.
  EXPECT_TRUE(findOutputDevice("TEMPO", number));
  EXPECT_EQ(number, 1);
  EXPECT_FALSE(findOutputDevice("lq_no_such_device", number));
}

struct FallbackCase {
  const char* name;
  std::string device;
  std::string text;
};

class FallbackTest : public SoundTest, public ::testing::WithParamInterface<FallbackCase> {};

// Both plays return 0 although the device never opened. The report is printed once for the two
// sounds, and "nulo" becomes the active device with nothing left queued.
TEST_P(FallbackTest, DeviceThatCannotOpenIsReportedOnceAndSoundGoesOnSilently) {
  const FallbackCase& c = GetParam();
  console::resetConsole();  // the report starts at the left edge
  selectWaveDevice(c.device);
  const Bytes data = patternBytes(300, 0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(playPcm(data.data(), data.size(), 11025, 1, 8), 0);
  EXPECT_EQ(playPcm(data.data(), data.size(), 22050, 1, 16), 0);
  waitSoundEnd();
  const std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(shown,
            "Sa\xC3\xAD"
            "da de som \"" +
                c.device +
                "\" indispon\xC3\xAD"
                "vel (" +
                c.text + "); seguindo sem som.\n");
  EXPECT_EQ(activeDeviceName(), "nulo");
  EXPECT_EQ(buffersInFlight(), 0);
}

// ALSA refuses an unknown name with the out-of-range text. Capture into a folder that does not
// exist fails at ::open, which the capture device reports as kWaveNoDriver.
INSTANTIATE_TEST_SUITE_P(
    WaveOut, FallbackTest,
    ::testing::Values(FallbackCase{"alsa_device_that_does_not_exist", "lq_no_such_device",
                                   "Specified device identifier is out of range."},
                      FallbackCase{"capture_into_a_missing_folder", "arquivo:/nonexistent/lq/x.wav",
                                   "No device driver is present."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The back-ends ---------------------------------------------------------

// What the ring relies on, back-end by back-end.
class BackEndContractTest : public ::testing::TestWithParam<const char*> {
 protected:
  lq::testing::TempDir dir;
  std::unique_ptr<WaveDevice> make() {
    const std::string name = GetParam();
    // Capture needs a path, so "arquivo:" gets a file in the test's temporary folder; every other
    // name is passed as it is.
    return makeWaveDevice(name == "arquivo:" ? name + dir.file("c.wav") : name, StreamRole::kMain);
  }
};

// After reset, update must count all three buffers as finished, with no error and no next due time
// (-1). After close and a reopen in the same format, nothing from before is reported. A 12-bit
// format is refused.
TEST_P(BackEndContractTest, ResetGivesEveryBufferBackAndCloseForgetsThem) {
  auto device = make();
  ASSERT_EQ(device->open({8000, 16, 1}), 0);
  // 16000 bytes at 8000 Hz, 16-bit mono (16000 bytes a second), is one second.
  const Bytes data = patternBytes(16000, 0);  // one second each
  for (int i = 0; i < 3; ++i) ASSERT_EQ(device->write(data.data(), data.size()), 0);
  device->reset();
  DeviceProgress p = device->update();
  EXPECT_EQ(p.finished, 3);
  EXPECT_EQ(p.firstResult, 0);
  EXPECT_EQ(p.nextDueMs, -1);
  ASSERT_EQ(device->write(data.data(), data.size()), 0);
  device->close();
  ASSERT_EQ(device->open({8000, 16, 1}), 0);
  EXPECT_EQ(device->update().finished, 0);
  EXPECT_EQ(device->open({8000, 12, 1}), kWaveBadFormat);
}

// "null" sends the case to ALSA's null PCM, so the ALSA back-end is held to the same contract.
// "arquivo:" is renamed because a test name cannot hold a colon.
INSTANTIATE_TEST_SUITE_P(WaveOut, BackEndContractTest,
                         ::testing::Values("nulo", "tempo", "arquivo:", "null"),
                         [](const auto& info) {
                           const std::string name = info.param;
                           return name == "arquivo:" ? std::string("arquivo") : name;
                         });

TEST(PacedDevice, FinishesABufferWhenItsSoundWouldEnd) {
  auto device = makePacedDevice();
  ASSERT_EQ(device->open({11025, 8, 1}), 0);
  // 8192 bytes at 11025 bytes a second give 8192 * 1000000 / 11025 = 743038 microseconds.
  ASSERT_EQ(device->write(Bytes(8192).data(), 8192), 0);  // 743 ms
  // The second buffer starts when the first ends, so it ends about 1486 ms after the writes.
  ASSERT_EQ(device->write(Bytes(8192).data(), 8192), 0);  // then 743 more
  DeviceProgress p = device->update();
  EXPECT_EQ(p.finished, 0);
  // nextDueMs is the time left on the first buffer, rounded up to whole milliseconds, so it is at
  // most 744. The lower bound leaves room for time spent in the test.
  EXPECT_GT(p.nextDueMs, 600);
  EXPECT_LE(p.nextDueMs, 744);
  device->reset();
  p = device->update();
  // reset adds both queued buffers to dropped_, and the next update reports them.
  EXPECT_EQ(p.finished, 2);
  EXPECT_EQ(p.nextDueMs, -1);
  // A zero rate fails WaveFormat::playable.
  EXPECT_EQ(device->open({0, 8, 1}), kWaveBadFormat);
}

TEST(PacedDevice, ShortBuffersFinishInTheirTime) {
  auto device = makePacedDevice();
  ASSERT_EQ(device->open({44100, 16, 2}), 0);                           // 176400 bytes a second
  for (int i = 0; i < 3; ++i) device->write(Bytes(1764).data(), 1764);  // 10 ms each
  int finished = 0;
  // Polls every 5 ms, up to 100 times, so the three 10 ms buffers get about half a second to
  // finish.
  for (int i = 0; i < 100 && finished < 3; ++i) {
    waitMs(5);
    finished += device->update().finished;
  }
  EXPECT_EQ(finished, 3);
}

TEST(CaptureNames, NumberedSiblingsGoBeforeTheExtension) {
  EXPECT_EQ(captureFileName("/a/out.wav", 1), "/a/out.wav");
  EXPECT_EQ(captureFileName("/a/out.wav", 2), "/a/out-2.wav");
  // A dot inside a folder name is not an extension, so the number goes at the end. A leading dot,
  // as in ".hidden", is not an extension either.
  EXPECT_EQ(captureFileName("/a.b/out", 3), "/a.b/out-3");
  EXPECT_EQ(captureFileName(".hidden", 2), ".hidden-2");
}

TEST_F(SoundTest, AlsaNullDevicePlaysToTheEnd) {
  // ALSA's "null" PCM exists wherever ALSA does, sound card or not.
  auto log = record("null");
  ::testing::internal::CaptureStdout();
  // The file's 3 * 8192 + 100 data bytes are expected as four writes. The 24-bit stereo sound that
  // follows has another format, so the log shows a close and an open before its write.
  const std::string file = writeWav("f.wav", canonicalWav(44100, 16, 2, 3 * 8192 + 100));
  EXPECT_EQ(playWavFile(file), 0);
  const Bytes odd = patternBytes(301, 0);  // 24-bit stereo with a partial frame at the end
  EXPECT_EQ(playPcm(odd.data(), odd.size(), 22050, 2, 24), 0);
  waitSoundEnd();
  // Nothing is printed, so no buffer reported an error.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(log->kinds(), (std::vector<std::string>{"open", "write", "write", "write", "write",
                                                    "close", "open", "write"}));
  EXPECT_EQ(log->outstanding, 0);
  EXPECT_EQ(buffersInFlight(), 0);
}

TEST_F(SoundTest, AlsaNullDeviceStopsOnAKey) {
  auto log = record("null");
  // The key is seen once three writes are logged, and the test expects playback to stop there with
  // exactly three writes.
  setKeyWaitingTest([&] { return log->writeLengths().size() >= 3; });
  const std::string file = writeWav("f.wav", canonicalWav(11025, 8, 1, 20 * 8192));
  EXPECT_EQ(playWavFile(file), 0);
  EXPECT_EQ(log->writeLengths().size(), 3u);
  EXPECT_EQ(log->outstanding, 0);
  EXPECT_EQ(buffersInFlight(), 0);
}

// --- The tone stream -------------------------------------------------------

TEST_F(SoundTest, ToneLoopsOnItsOwnStreamUntilStopped) {
  const std::string out = dir.file("som.wav");
  selectWaveDevice("arquivo:" + out);
  // 441 samples of 8-bit mono at 44100 Hz: 10 ms; a loop copy repeats it to
  // 4410 bytes (100 ms).
  const Bytes image = canonicalWav(44100, 8, 1, 441, 3);
  startTone(image);
  EXPECT_TRUE(toneActive());
  waitMs(250);
  stopTone();
  EXPECT_FALSE(toneActive());
  const Bytes captured = readFile(dir.file("som-tom.wav"));
  ASSERT_GT(captured.size(), 44u);
  const size_t data = captured.size() - 44;
  EXPECT_EQ(data % 441, 0u) << "only whole copies of the tone";
  // The capture device finishes each buffer at once, so the upper bound shows the loop is held
  // back by the clock and not by the device.
  EXPECT_GE(data, 3 * 4410u);
  EXPECT_LE(data, 6 * 4410u) << "the loop must keep pace with the clock";
  // Every captured byte must equal the tone's data at the same offset modulo 441, so copies are
  // joined with no gap or overlap.
  for (size_t i = 0; i < data; ++i) ASSERT_EQ(captured[44 + i], image[44 + i % 441]) << i;
  waitMs(120);
  // After stopTone, nothing more is appended to the file.
  EXPECT_EQ(readFile(dir.file("som-tom.wav")).size(), captured.size()) << "still playing";
  EXPECT_EQ(buffersInFlight(), 0) << "the main stream is not touched";
  // Only the tone stream opened a device, so the main capture file is never created.
  EXPECT_FALSE(lq::testing::fileExists(out));
}

TEST_F(SoundTest, ToneThatCannotBeWalkedPlaysNothing) {
  selectWaveDevice("arquivo:" + dir.file("som.wav"));
  // Both a block of junk and a zero-rate image fail, so no tone starts and no "-tom" file is
  // created.
  startTone(Bytes(100, 'x'));
  EXPECT_FALSE(toneActive());
  startTone(canonicalWav(0, 8, 1, 100));
  EXPECT_FALSE(toneActive());
  EXPECT_FALSE(lq::testing::fileExists(dir.file("som-tom.wav")));
}

TEST_F(SoundTest, MessageBeepPlaysOnceBesideTheMainSound) {
  selectWaveDevice("arquivo:" + dir.file("som.wav"));
  messageBeep();
  waitMs(20);
  const Bytes beep = messageBeepImage();
  // The beep's capture file equals messageBeepImage byte for byte, so the image has the same
  // 44-byte header layout that the capture writes.
  EXPECT_EQ(readFile(dir.file("som-tom.wav")), beep);
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(beep.data(), beep.size(), chunks));
  EXPECT_EQ(chunks.dataSize, 1323);
}

// The tone's format goes to "som-tom.wav". The beep, in another format, goes to "som-tom-2.wav",
// and the first file keeps its size.
TEST_F(SoundTest, ToneStreamKeepsEachFormatsCapture) {
  selectWaveDevice("arquivo:" + dir.file("som.wav"));
  startTone(canonicalWav(22050, 16, 1, 4410));
  waitMs(20);
  stopTone();
  const size_t toneBytes = readFile(dir.file("som-tom.wav")).size();
  EXPECT_GT(toneBytes, 44u);
  messageBeep();
  waitMs(20);
  EXPECT_EQ(readFile(dir.file("som-tom-2.wav")), messageBeepImage());
  EXPECT_EQ(readFile(dir.file("som-tom.wav")).size(), toneBytes);
}

}  // namespace
}  // namespace lq::sound::testing
