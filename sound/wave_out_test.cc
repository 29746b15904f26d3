/*
 * Tests the path from playWavFile, playPcm and playWavMemory through the ring to a logging device
 * returned by record(). The log holds each open, write, close and reset with its format, bytes and
 * outstanding count, and waveOutOptions are changed per test. The tests cover how a stream is
 * split into device writes and how short pieces are padded with silence. They also cover reopening
 * on a format change, one capture file per format, the 1.5x rate, speech cutting with its "rapido"
 * twins, keys and a full or stalled ring. The rest are pauses, files that cannot be played, and
 * English error texts.
 */
#include "sound/wave_out.h"

#include <gtest/gtest.h>

#include <chrono>

#include "sound/wave_test_support.h"
#include "wav/wav_header.h"

namespace lq::sound::testing {
namespace {

using lq::testing::canonicalWav;
using lq::testing::patternBytes;
using lq::testing::WavBuilder;

// --- Pieces of a streamed file --------------------------------------------

struct PieceCase {
  const char* name;
  uint32_t dataSize;
  std::vector<size_t> pieces;  // as handed to the device
};

class PieceSizeTest : public SoundTest, public ::testing::WithParamInterface<PieceCase> {};

// Each case gives a data size and the exact list of write lengths the device must receive for it.
TEST_P(PieceSizeTest, FileStreamsInTheseDeviceWrites) {
  const PieceCase& c = GetParam();
  auto log = record();
  const std::string file = writeWav("f.wav", canonicalWav(11025, 16, 1, c.dataSize));
  EXPECT_EQ(playWavFile(file), 0);
  EXPECT_EQ(log->writeLengths(), c.pieces);
  EXPECT_EQ(buffersInFlight(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    WaveOut, PieceSizeTest,
    ::testing::Values(PieceCase{"twenty_thousand", 20000, {8192, 8192, 3616}},
                      PieceCase{"short_tail_avoided", 16500, {8192, 7936, 372}},
                      PieceCase{"exactly_one_buffer", 8192, {8192}},
                      PieceCase{"just_over_one_buffer", 8193, {7936, 257}},
                      PieceCase{"top_of_the_short_tail_range", 8447, {7936, 511}},
                      PieceCase{"tail_of_256_is_kept", 8448, {8192, 256}},
                      PieceCase{"short_piece_padded_to_256", 100, {256}},
                      PieceCase{"empty_data", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavPieceSize, FollowsThePreviousPiece) {
  // With 8300 left, 8192 would leave 108, so 7936 is chosen. Remainders such as 3616 and 364 are
  // returned whole.
  EXPECT_EQ(wavPieceSize(20000, 20000), 8192u);
  EXPECT_EQ(wavPieceSize(3616, 8192), 3616u);
  EXPECT_EQ(wavPieceSize(8300, 8300), 7936u);
  EXPECT_EQ(wavPieceSize(364, 7936), 364u);
}

// --- The 256-byte minimum and the silence of short pieces -----------------

struct ShortPieceCase {
  const char* name;
  uint16_t bits;
  uint16_t channels;
  uint8_t silence;
  bool lastByteSilenced;  // 8-bit mono pieces end on silence
};

class ShortPieceTest : public SoundTest, public ::testing::WithParamInterface<ShortPieceCase> {};

// 100 bytes are padded up to 256 with the format's silence: 128 for 8-bit and 0 for 16-bit. With
// 8-bit mono, the last real byte is also replaced by 128.
TEST_P(ShortPieceTest, IsFilledUpWithTheFormatsSilence) {
  const ShortPieceCase& c = GetParam();
  auto log = record();
  const Bytes data = patternBytes(100, 7);
  ASSERT_EQ(playPcm(data.data(), data.size(), 11025, c.channels, c.bits), 0);
  ASSERT_EQ(log->writeLengths(), std::vector<size_t>{256});
  const Bytes& written = log->events.back().bytes;
  // Compares every byte but the last, since its value depends on the case.
  EXPECT_TRUE(std::equal(data.begin(), data.end() - 1, written.begin()));
  EXPECT_EQ(written[99], c.lastByteSilenced ? 128 : data[99]);
  for (size_t i = 100; i < 256; ++i) ASSERT_EQ(written[i], c.silence) << i;
}

INSTANTIATE_TEST_SUITE_P(WaveOut, ShortPieceTest,
                         ::testing::Values(ShortPieceCase{"mono_8bit", 8, 1, 128, true},
                                           ShortPieceCase{"stereo_8bit", 8, 2, 128, false},
                                           ShortPieceCase{"mono_16bit", 16, 1, 0, false},
                                           ShortPieceCase{"stereo_16bit", 16, 2, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 16500 bytes reach the capture as 8192, 7936 and 372 bytes. Each short piece has its last
// byte set to 128, while the full 8192-byte piece is kept exactly. No padding appears because 372
// is above 256, and the header states 16500 bytes at 11025 Hz.
TEST_F(SoundTest, CaptureHoldsTheStreamWithEachShortPieceEndingOnSilence) {
  const std::string out = dir.file("out.wav");
  selectWaveDevice("arquivo:" + out);
  const Bytes image = canonicalWav(11025, 8, 1, 16500, 3);
  ASSERT_EQ(playWavFile(writeWav("in.wav", image)), 0);
  Bytes expected(image.begin() + 44, image.end());
  expected[8192 + 7936 - 1] = 128;  // the 7936-byte piece
  expected[16500 - 1] = 128;        // the 372-byte piece
  const Bytes captured = lq::testing::readFile(out);
  ASSERT_EQ(captured.size(), 44u + 16500);
  EXPECT_EQ(Bytes(captured.begin() + 44, captured.end()), expected);
  wav::PcmFormat format;
  int32_t size = 0, offset = 0;
  ASSERT_TRUE(wav::readWavHeader(out, format, size, offset));
  EXPECT_EQ(size, 16500);
  EXPECT_EQ(format.samplesPerSec, 11025u);
}

// --- Format changes and the 1.5x rate --------------------------------------

TEST_F(SoundTest, FormatChangeWaitsForTheQueueToDrainThenReopens) {
  // "tempo" makes buffers take real time, and asyncPlayback lets playPcm return while they still
  // play.
  auto log = record("tempo");
  waveOutOptions().asyncPlayback = true;
  const Bytes data = patternBytes(3 * 8192, 1);  // 3 buffers of 46 ms
  ASSERT_EQ(playPcm(data.data(), data.size(), 44100, 2, 16), 0);
  ASSERT_EQ(playPcm(data.data(), 1000, 44100, 2, 16), 0);  // same format: no reopening
  ASSERT_EQ(playPcm(data.data(), 1000, 22050, 1, 16), 0);
  // The second sound shares the open device. The format change brings a close, then an open in the
  // new format and its write.
  EXPECT_EQ(log->kinds(), (std::vector<std::string>{"open", "write", "write", "write", "write",
                                                    "close", "open", "write"}));
  const auto& close = log->events[5];
  // Zero outstanding at the close means the queue had drained before the device was closed.
  EXPECT_EQ(close.outstanding, 0) << "closed while buffers were still playing";
  EXPECT_EQ(log->events[6].format, (WaveFormat{22050, 16, 1}));
  waitSoundEnd();
  EXPECT_EQ(buffersInFlight(), 0);
}

// The first format goes to voz.wav and the second to voz-2.wav. Going back to the first format
// appends to voz.wav, giving 600 bytes, and no third file appears.
TEST_F(SoundTest, EachFormatCapturesToItsOwnFileAndComesBackToIt) {
  const std::string out = dir.file("voz.wav");
  selectWaveDevice("arquivo:" + out);
  const Bytes a = patternBytes(300, 1), b = patternBytes(400, 2);
  playPcm(a.data(), a.size(), 11025, 1, 16);
  playPcm(b.data(), b.size(), 22050, 2, 16);
  playPcm(a.data(), a.size(), 11025, 1, 16);
  waitSoundEnd();
  wav::PcmFormat format;
  int32_t size = 0, offset = 0;
  ASSERT_TRUE(wav::readWavHeader(out, format, size, offset));
  EXPECT_EQ(format.samplesPerSec, 11025u);
  EXPECT_EQ(size, 600);
  ASSERT_TRUE(wav::readWavHeader(dir.file("voz-2.wav"), format, size, offset));
  EXPECT_EQ(format.samplesPerSec, 22050u);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(size, 400);
  EXPECT_FALSE(lq::testing::fileExists(dir.file("voz-3.wav")));
}

TEST_F(SoundTest, RateOptionPlaysOneAndAHalfTimesFaster) {
  auto log = record();
  waveOutOptions().rate15 = true;
  const std::string file = writeWav("f.wav", canonicalWav(11025, 8, 1, 500));
  ASSERT_EQ(playWavFile(file), 0);
  ASSERT_FALSE(log->events.empty());
  // 11025 * 1.5 = 16537.5, so the device is opened at 16537 Hz.
  EXPECT_EQ(log->events[0].format, (WaveFormat{16537, 8, 1}));
  waveOutOptions().rate15 = false;
  ASSERT_EQ(playWavFile(file), 0);
  EXPECT_EQ(log->events.back().kind, "write");
  // With the option off, the open before the last write is at the file's own rate again.
  EXPECT_EQ(log->events[log->events.size() - 2].format, (WaveFormat{11025, 8, 1}));
}

// With Speedup::None, the format and bytes reach the device unchanged, and both options are still
// set afterwards.
TEST_F(SoundTest, SoundWithoutSpeedupIgnoresBothSpeedOptions) {
  auto log = record();
  waveOutOptions().rate15 = true;
  waveOutOptions().speechCutting = true;
  const Bytes data = patternBytes(8192, 0);
  ASSERT_EQ(playPcm(data.data(), data.size(), 16000, 1, 16, Speedup::None), 0);
  EXPECT_EQ(log->events[0].format, (WaveFormat{16000, 16, 1}));
  EXPECT_EQ(log->written(), data);
  EXPECT_TRUE(waveOutOptions().rate15 && waveOutOptions().speechCutting);
}

// --- Speech cutting through playback ---------------------------------------

TEST_F(SoundTest, CuttingPlaysSixteenBitMonoAsShorterEightBit) {
  auto log = record();
  waveOutOptions().speechCutting = true;
  Bytes data(8192);
  // Sets the high byte of each little-endian sample: a peak every 100 samples, silence elsewhere.
  for (size_t i = 0; i < data.size(); i += 2) data[i + 1] = (i / 2) % 100 == 0 ? 0x70 : 0x00;
  ASSERT_EQ(playPcm(data.data(), data.size(), 11025, 1, 16), 0);
  EXPECT_EQ(log->events[0].format, (WaveFormat{11025, 8, 1}));
  ASSERT_EQ(log->writeLengths().size(), 1u);
  // 8192 bytes of 16-bit mono are 4096 samples. As 8-bit they would be 4096 bytes, and cutting
  // must bring them under two thirds of that.
  EXPECT_LT(log->writeLengths()[0], 4096u * 2 / 3);  // about half of the 4096 samples
}

TEST_F(SoundTest, CuttingLeavesStereoAlone) {
  auto log = record();
  waveOutOptions().speechCutting = true;
  const Bytes data = patternBytes(8192, 0);
  ASSERT_EQ(playPcm(data.data(), data.size(), 11025, 2, 16), 0);
  EXPECT_EQ(log->events[0].format, (WaveFormat{11025, 16, 2}));
  EXPECT_EQ(log->events[1].bytes, data);
}

// A shorter file of the same name in a "rapido" folder beside the original is played in its place,
// at its full 2000 bytes. Its last byte becomes 128, as for any short 8-bit mono piece, and the
// cutting option is still on afterwards.
TEST_F(SoundTest, CuttingPrefersTheRapidoTwinAndPlaysItUncut) {
  auto log = record();
  const Bytes slow = canonicalWav(11025, 8, 1, 5000, 1);
  const Bytes fast = canonicalWav(11025, 8, 1, 2000, 9);
  const std::string file = writeWav("a.wav", slow);
  ASSERT_EQ(mkdir(dir.file("rapido").c_str(), 0755), 0);
  writeWav("rapido/a.wav", fast);
  waveOutOptions().speechCutting = true;
  ASSERT_EQ(playWavFile(file), 0);
  EXPECT_EQ(log->writeLengths(), std::vector<size_t>{2000});
  Bytes expected(fast.begin() + 44, fast.end());
  expected.back() = 128;
  EXPECT_EQ(log->events.back().bytes, expected);
  EXPECT_TRUE(waveOutOptions().speechCutting) << "the option must come back on";
}

// Without a twin, 5000 silent samples with a peak every 90 must be cut below 3000 bytes.
TEST_F(SoundTest, CuttingShortensAFileWithoutTwin) {
  auto log = record();
  Bytes samples(5000, 128);
  for (size_t i = 0; i < samples.size(); i += 90) samples[i] = 240;
  const std::string file =
      writeWav("b.wav", WavBuilder().riff().fmt(1, 1, 11025, 8).chunk("data", samples).build());
  waveOutOptions().speechCutting = true;
  ASSERT_EQ(playWavFile(file), 0);
  ASSERT_EQ(log->writeLengths().size(), 1u);
  EXPECT_LT(log->writeLengths()[0], 3000u);
}

// The twin's path adds "rapido/" before the file name, also for a name with no folder.
TEST(RapidoTwin, SitsInTheFilesFolder) {
  EXPECT_EQ(rapidoTwin("/som/letras/_65.wav"), "/som/letras/rapido/_65.wav");
  EXPECT_EQ(rapidoTwin("_65.wav"), "rapido/_65.wav");
}

// --- Keys and the ring ----------------------------------------------------

TEST_F(SoundTest, KeyStopsAPlayingFileAndEmptiesTheQueue) {
  // 8192 bytes of 16-bit stereo at 44100 Hz is 8192 / 176400 of a second, about 46 ms.
  auto log = record("tempo");
  // 40 buffers of 46 ms; the key arrives once two have played.
  setKeyWaitingTest([&log] { return log->finished >= 2; });
  const std::string file = writeWav("long.wav", canonicalWav(44100, 16, 2, 40 * 8192));
  EXPECT_EQ(playWavFile(file), 0);
  EXPECT_EQ(buffersInFlight(), 0);
  EXPECT_EQ(log->outstanding, 0);
  const auto kinds = log->kinds();
  // The key brings a reset of the device before all 40 pieces are written.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "reset"), kinds.end());
  EXPECT_LT(log->writeLengths().size(), 40u);
}

// With a key already waiting, nothing is written. With stopOnKey off, the same file plays its one
// piece.
TEST_F(SoundTest, KeyAlreadyWaitingPlaysNothing) {
  auto log = record();
  setKeyWaitingTest([] { return true; });
  EXPECT_EQ(playWavFile(writeWav("f.wav", canonicalWav(11025, 8, 1, 500))), 0);
  EXPECT_TRUE(log->writeLengths().empty());
  waveOutOptions().stopOnKey = false;
  EXPECT_EQ(playWavFile(dir.file("f.wav")), 0);
  EXPECT_EQ(log->writeLengths().size(), 1u);
}

// The stuck device finishes nothing, so the ring fills at 16 writes. The key is reported only on
// the third check that sees a full ring, and the sound then ends with a reset.
TEST_F(SoundTest, FullRingWaitsForAKeyWhenTheDeviceDoesNotMove) {
  auto log = record();
  log->stuck = true;
  int looks = 0;
  setKeyWaitingTest([&] { return buffersInFlight() == kRingBuffers && ++looks > 2; });
  const Bytes data = patternBytes(20 * 8192, 0);
  EXPECT_EQ(playPcm(data.data(), data.size(), 11025, 1, 8), 0);
  EXPECT_EQ(log->writeLengths().size(), 16u);
  EXPECT_EQ(log->kinds().back(), "reset");
  EXPECT_EQ(buffersInFlight(), 0);
}

// A buffer of 8-bit mono at 22050 Hz lasts 372 ms, more than the stall
// margin: the seventeenth piece waits that long for room, and is still
// queued.
TEST_F(SoundTest, FullRingWaitsAsLongAsTheDeviceMoves) {
  auto log = record("tempo");
  // 100 ms is far below the 372 ms a buffer takes, yet the device keeps finishing buffers, so the
  // seventeenth piece is written and not given up. stopSound ends the rest.
  waveOutOptions().stallMarginMs = 100;
  const Bytes data = patternBytes(17 * 8192, 0);
  ASSERT_EQ(playPcm(data.data(), data.size(), 22050, 1, 8), 0);
  EXPECT_EQ(log->writeLengths().size(), 17u);
  stopSound();
}

// A device that stops moving without a key: the sound is stopped once no
// buffer has finished for a while, rather than waited on for ever.
TEST_F(SoundTest, FullRingOfAStalledDeviceIsGivenUp) {
  // 16-bit stereo at 44100 Hz gives 46 ms buffers. With no buffer finishing within the 100 ms
  // margin, the sound is reset after the ring's 16 writes.
  auto log = record();
  log->stuck = true;
  waveOutOptions().stallMarginMs = 100;
  const Bytes data = patternBytes(20 * 8192, 0);
  ASSERT_EQ(playPcm(data.data(), data.size(), 44100, 2, 16), 0);
  EXPECT_EQ(log->writeLengths().size(), 16u);
  EXPECT_EQ(log->kinds().back(), "reset");
  EXPECT_EQ(buffersInFlight(), 0);
}

// --- Pauses ------------------------------------------------------------------

TEST_F(SoundTest, PauseIsSilenceInACaptureInTheLastSoundsFormat) {
  // The log is, in order: open and pause write; close; open and sound write; then three pause
  // writes.
  auto log = record("arquivo:" + dir.file("out.wav"));
  playPause(100);  // before any sound: the synthesizer's format
  const Bytes data = patternBytes(500, 1);
  ASSERT_EQ(playPcm(data.data(), data.size(), 44100, 2, 16), 0);
  waveOutOptions().speechCutting = true;  // a pause is never cut
  waveOutOptions().rate15 = true;         // nor played faster
  playPause(100);
  ASSERT_EQ(log->kinds(), (std::vector<std::string>{"open", "write", "close", "open", "write",
                                                    "write", "write", "write"}));
  EXPECT_EQ(log->events[0].format, (WaveFormat{11025, 8, 1}));
  // 100 ms at 11025 Hz, 8-bit mono, is 1102 bytes of 128 (1102.5 truncated).
  EXPECT_EQ(log->events[1].bytes, Bytes(1102, 128));
  Bytes pauseBytes;
  // The second pause starts at event 5, after the sound's write at event 4, and is spread over
  // three writes.
  for (size_t i = 5; i < log->events.size(); ++i) {
    pauseBytes.insert(pauseBytes.end(), log->events[i].bytes.begin(), log->events[i].bytes.end());
  }
  EXPECT_EQ(pauseBytes, Bytes(17640, 0));  // 100 ms of 16-bit stereo at 44100 Hz
}

TEST_F(SoundTest, PauseCostsNothingOnTheSilentDeviceAndIsWaitedOutOnACard) {
  // On "nulo", 100 one-second pauses finish in under five seconds and write nothing.
  auto log = record("nulo");
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) playPause(1000);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_TRUE(log->writeLengths().empty());

  // On "tempo", a pause writes nothing but still takes at least its 120 ms.
  log = record("tempo");
  const auto before = std::chrono::steady_clock::now();
  playPause(120);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(120));
  EXPECT_TRUE(log->writeLengths().empty());
}

TEST_F(SoundTest, BusyWhileBuffersPlayAndAsyncFilesReturnAtOnce) {
  auto log = record("tempo");
  waveOutOptions().asyncPlayback = true;
  // 3 buffers of 8-bit 11025 Hz: more than two seconds of sound.
  ASSERT_EQ(playWavFile(writeWav("f.wav", canonicalWav(11025, 8, 1, 3 * 8192))), 0);
  // asyncPlayback returns with all three buffers queued; stopSound empties the queue and ends
  // busy.
  EXPECT_EQ(buffersInFlight(), 3);
  EXPECT_TRUE(soundBusy());
  stopSound();
  EXPECT_EQ(buffersInFlight(), 0);
  EXPECT_FALSE(soundBusy());
}

// --- Failures --------------------------------------------------------------

TEST_F(SoundTest, FilesThatCannotBePlayedGiveMinusOne) {
  // Each image fails in a different way: the data chunk claims 20000 bytes but only 10000 follow
  // the header, there is no data chunk, or a LIST chunk comes before fmt.
  auto log = record();
  Bytes cut = canonicalWav(11025, 8, 1, 20000);
  cut.resize(44 + 10000);  // the data chunk claims more than the file has
  const Bytes noData = WavBuilder().riff().fmt(1, 1, 11025, 8).build();
  const Bytes listFirst = WavBuilder()
                              .riff()
                              .chunk("LIST", Bytes(4))
                              .fmt(1, 1, 11025, 8)
                              .chunk("data", Bytes(9))
                              .build();
  EXPECT_EQ(playWavFile(dir.file("missing.wav")), -1);
  EXPECT_EQ(playWavFile(writeWav("nodata.wav", noData)), -1);
  EXPECT_EQ(playWavFile(writeWav("list.wav", listFirst)), -1);
  EXPECT_TRUE(log->writeLengths().empty());
  // The cut file still plays what it holds, 8192 + 1808 bytes, and then returns -1.
  EXPECT_EQ(playWavFile(writeWav("cut.wav", cut)), -1);
  EXPECT_EQ(log->writeLengths(), (std::vector<size_t>{8192, 1808}));  // what there was is played
}

// The format tag of 3 is not checked. The fmt chunk built with a larger body and a three-byte fact
// chunk are stepped over, and the 600 data bytes play at 8000 Hz, 16-bit mono.
TEST_F(SoundTest, FileFormatTagIsNotExaminedAndLongFmtBodiesAreSkipped) {
  auto log = record();
  const Bytes image = WavBuilder()
                          .riff()
                          .fmt(3, 1, 8000, 16, 20000)
                          .chunk("fact", Bytes(3))
                          .chunk("data", patternBytes(600, 4))
                          .build();
  EXPECT_EQ(playWavFile(writeWav("odd.wav", image)), 0);
  ASSERT_EQ(log->kinds(), (std::vector<std::string>{"open", "write"}));
  EXPECT_EQ(log->events[0].format, (WaveFormat{8000, 16, 1}));
  EXPECT_EQ(log->events[1].bytes, patternBytes(600, 4));
}

// A zero rate, zero channels or 12 bits is refused with kWaveBadFormat, and so is a file at rate
// 0. A good sound played afterwards still works.
TEST_F(SoundTest, UnplayableFormatsAreRefusedWithoutCrashing) {
  auto log = record();
  const Bytes data = patternBytes(600, 0);
  EXPECT_EQ(playPcm(data.data(), data.size(), 0, 1, 8), kWaveBadFormat);
  EXPECT_EQ(playPcm(data.data(), data.size(), 11025, 0, 8), kWaveBadFormat);
  EXPECT_EQ(playPcm(data.data(), data.size(), 11025, 1, 12), kWaveBadFormat);
  const std::string file = writeWav("zero.wav", canonicalWav(0, 8, 1, 100));
  EXPECT_EQ(playWavFile(file), kWaveBadFormat);
  EXPECT_TRUE(log->writeLengths().empty());
  EXPECT_EQ(playPcm(data.data(), data.size(), 11025, 1, 8), 0);
  EXPECT_EQ(log->writeLengths().size(), 1u);
}

// Only the whole image is played. The image cut to 600 bytes, the junk and a null pointer with
// zero length each write nothing.
TEST_F(SoundTest, MemoryImagesPlayWhenTheyCanBeWalked) {
  auto log = record();
  const Bytes image = canonicalWav(22050, 16, 2, 1000, 5);
  playWavMemory(image.data(), image.size());
  ASSERT_EQ(log->writeLengths(), std::vector<size_t>{1000});
  EXPECT_EQ(log->events[0].format, (WaveFormat{22050, 16, 2}));
  Bytes truncated = image;
  truncated.resize(600);
  playWavMemory(truncated.data(), truncated.size());
  const Bytes junk(100, 'x');
  playWavMemory(junk.data(), junk.size());
  playWavMemory(nullptr, 0);
  EXPECT_EQ(log->writeLengths().size(), 1u);
}

// The device fails every buffer, yet the English text is printed once and linesWaited shows one
// acknowledgement waited for. No buffer is left in flight.
TEST_F(SoundTest, DeviceErrorOnABufferIsShownInEnglishAndAcknowledged) {
  auto log = record();
  log->forcedResult = kWaveNoDriver;
  const Bytes data = patternBytes(3 * 8192, 0);
  ::testing::internal::CaptureStdout();
  playPcm(data.data(), data.size(), 11025, 1, 8);
  waitSoundEnd();
  const std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(shown, "No device driver is present.");
  EXPECT_EQ(linesWaited, 1);
  EXPECT_EQ(buffersInFlight(), 0);
}

TEST(WaveErrorText, NamesTheDeviceErrors) {
  // The texts come from waveErrorText's switch, so a changed message breaks these checks.
  EXPECT_EQ(waveErrorText(kWaveInvalidHandle), "Specified device handle is invalid.");
  EXPECT_EQ(waveErrorText(kWaveNoDriver), "No device driver is present.");
  EXPECT_EQ(waveErrorText(kWaveNoMemory), "Unable to allocate or lock memory.");
  EXPECT_EQ(waveErrorText(kWaveStillPlaying),
            "The data block pointed to by the pwh parameter is still in queue");
}

}  // namespace
}  // namespace lq::sound::testing
