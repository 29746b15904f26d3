/*
 * Checks the header walkers and the header builder against small WAV images made with WavBuilder.
 * readWavHeader is run on files through a table of cases. Each case gives the expected result,
 * data size, data offset and whether the format was written back. inspectWavFile is checked on
 * open descriptors, and buildWavHeader by reading fields back at fixed offsets. findWavChunks is
 * checked on images in memory, including lengths cut short of the image.
 */
#include "wav/wav_header.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "testing/test_support.h"

namespace lq::wav {
namespace {

using lq::testing::Bytes;
using lq::testing::WavBuilder;

// One row of the readWavHeader table; formatFilled says whether the caller's PcmFormat is
// overwritten, and formatTag is the tag expected when it is.
struct HeaderCase {
  const char* name;
  Bytes image;
  bool ok;
  int32_t dataSize;
  int32_t dataOffset;
  bool formatFilled;
  uint16_t formatTag;
};

// Drops the last n bytes so a chunk's declared size runs past the end of the file; n must not
// exceed b.size().
Bytes withoutTail(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}

// Expected offsets add up the chunks before "data": 12 for the RIFF header, 8 plus the body for
// each chunk, then 8 for the data header, e.g. 12 + 24 + 8 = 44 for the canonical file.
std::vector<HeaderCase> headerCases() {
  const Bytes canonical = lq::testing::canonicalWav(22050, 16, 2, 1000);
  // list_chunk_skipped: 12 + 24 + (8 + 26) + 8 = 78. odd_chunk_without_pad: "note" ends at the odd
  // byte 47, and the bytes at 48 start "ata" followed by the size byte 4, which is not printable;
  // the id read at 47 is "data", so data starts there and its body at 55. With a pad byte, or a
  // 'd' pad followed by a real "data" id, the walk moves on from 48, giving 56. junk_bext case: 36
  // + 610 + 16 (odd LIST plus pad) + 24 + 8.
  return {
      {"canonical", canonical, true, 1000, 44, true, 1},
      {"list_chunk_skipped",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunk("LIST", Bytes(26, 'x'))
           .chunk("data", Bytes(10))
           .build(),
       true, 10, 78, true, 1},
      {"odd_chunk_without_pad",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunk("note", Bytes(3, 'x'))
           .chunk("data", Bytes(4))
           .build(),
       true, 4, 55, true, 1},
      {"odd_chunk_with_pad_byte",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunk("note", Bytes(3, 'x'), true)
           .chunk("data", Bytes(4))
           .build(),
       true, 4, 56, true, 1},
      {"odd_chunk_whose_pad_byte_looks_like_an_id",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunk("note", Bytes(3, 'x'))
           .raw(Bytes{'d'})
           .chunk("data", Bytes(4))
           .build(),
       true, 4, 56, true, 1},
      {"list_before_fmt",
       WavBuilder()
           .riff()
           .chunk("LIST", Bytes(4))
           .fmt(1, 1, 8000, 8)
           .chunk("data", Bytes(4))
           .build(),
       true, 4, 56, true, 1},
      {"junk_bext_and_odd_list_before_fmt",
       WavBuilder()
           .riff()
           .chunk("JUNK", Bytes(28))
           .chunk("bext", Bytes(602, 'b'))
           .chunk("LIST", Bytes(7, 'l'), true)
           .fmt(1, 2, 48000, 16)
           .chunk("data", Bytes(8))
           .build(),
       true, 8, 12 + 36 + 610 + 16 + 24 + 8, true, 1},
      {"data_before_fmt", WavBuilder().riff().chunk("data", Bytes(4)).fmt(1, 1, 8000, 8).build(),
       false, 0, 0, false, 0},
      {"extensible_pcm",
       WavBuilder()
           .riff()
           .raw(lq::testing::extensibleFmt(1, 2, 48000, 24))
           .chunk("data", Bytes(6))
           .build(),
       true, 6, 68, true, 0xFFFE},
      {"extensible_float",
       WavBuilder()
           .riff()
           .raw(lq::testing::extensibleFmt(3, 2, 48000, 32))
           .chunk("data", Bytes(8))
           .build(),
       false, 0, 0, true, 0xFFFE},
      {"extensible_body_too_short_for_a_sub_format",
       WavBuilder().riff().fmt(0xFFFE, 2, 48000, 16, 22).chunk("data", Bytes(8)).build(), false, 0,
       0, true, 0xFFFE},
      {"float_format", WavBuilder().riff().fmt(3, 1, 8000, 32).chunk("data", Bytes(8)).build(),
       false, 0, 0, true, 3},
      {"fmt_body_of_18",
       WavBuilder().riff().fmt(1, 2, 44100, 16, 18).chunk("data", Bytes(8)).build(), true, 8, 46,
       true, 1},
      {"lower_case_ids",
       WavBuilder()
           .riff("riff", "xxxx")
           .fmt(1, 1, 8000, 8, 16, "FmT ")
           .chunk("dAtA", Bytes(2))
           .build(),
       true, 2, 44, true, 1},
      {"declared_size_beyond_file",
       WavBuilder().riff().fmt(1, 1, 8000, 8).chunkHeader("data", 5000).raw(Bytes(10)).build(),
       true, 5000, 44, true, 1},
      {"size_of_2_gib_comes_out_negative",
       WavBuilder().riff().fmt(1, 1, 8000, 8).chunkHeader("data", 0x80000000u).build(), true,
       INT32_MIN, 44, true, 1},
      {"no_data_chunk", WavBuilder().riff().fmt(1, 1, 8000, 8).build(), false, 0, 0, true, 1},
      {"short_of_riff", Bytes{'R', 'I', 'F', 'F', 0, 0}, false, 0, 0, false, 0},
      {"not_riff", WavBuilder().riff("RIFX").fmt(1, 1, 8000, 8).chunk("data", Bytes(2)).build(),
       false, 0, 0, false, 0},
      {"fmt_body_cut_short", withoutTail(WavBuilder().riff().fmt(1, 1, 8000, 8).build(), 4), false,
       0, 0, false, 0},
      {"fmt_chunk_cut_short_before_data",
       WavBuilder().riff().chunkHeader("fmt ", 100).raw(Bytes(40)).build(), false, 0, 0, false, 0},
      {"fmt_size_near_4_gib",
       WavBuilder().riff().chunkHeader("fmt ", 0xFFFFFFF0u).raw(Bytes(64)).build(), false, 0, 0,
       false, 0},
      {"skipped_chunk_near_4_gib",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunkHeader("junk", 0xFFFFFFFFu)
           .raw(Bytes(16))
           .build(),
       false, 0, 0, true, 1},
      {"zero_sized_chunks",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunk("a   ", {})
           .chunk("b   ", {})
           .chunk("data", {})
           .build(),
       true, 0, 60, true, 1},
      {"fmt_body_of_10_zero_fills",
       WavBuilder().riff().fmt(1, 1, 8000, 8, 10).chunk("data", Bytes(2)).build(), true, 2, 38,
       true, 1},
      {"fmt_larger_than_work_buffer",
       WavBuilder().riff().fmt(1, 1, 8000, 8, 20000).chunk("data", Bytes(2)).build(), true, 2,
       20028, true, 1},
  };
}

// Each HeaderCase becomes its own test, named by its name field.
class ReadWavHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ReadWavHeaderTest, WalksToFormatAndData) {
  const HeaderCase& c = GetParam();
  lq::testing::TempDir dir;
  const std::string path = dir.file("case.wav");
  lq::testing::writeFile(path, c.image);

  PcmFormat format;
  // A value no case expects, so the check below can tell an untouched format from one that was
  // written.
  format.formatTag = 0xBEEF;  // what the caller had
  // Both outputs start at -7 so the test shows readWavHeader resets them, to 0 on failure.
  int32_t size = -7;
  int32_t offset = -7;
  EXPECT_EQ(readWavHeader(path, format, size, offset), c.ok);
  EXPECT_EQ(size, c.dataSize);
  EXPECT_EQ(offset, c.dataOffset);
  EXPECT_EQ(format.formatTag, c.formatFilled ? c.formatTag : 0xBEEF);
}

// The lambda turns each case's name into the gtest test name, so the names must stay unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ReadWavHeaderTest, ::testing::ValuesIn(headerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fmt body is 18 bytes, and only the first 16 are decoded. Byte rate 44100 * 4 = 176400 and
// block align 2 channels * 2 bytes = 4 come from the file, not from the builder's checks.
TEST(ReadWavHeader, FormatHoldsTheFirstSixteenBytesOfTheBody) {
  lq::testing::TempDir dir;
  lq::testing::writeFile(
      dir.file("a.wav"),
      WavBuilder().riff().fmt(1, 2, 44100, 16, 18).chunk("data", Bytes(4)).build());
  PcmFormat format;
  int32_t size = 0, offset = 0;
  ASSERT_TRUE(readWavHeader(dir.file("a.wav"), format, size, offset));
  EXPECT_EQ(format, (PcmFormat{1, 2, 44100, 176400, 4, 16}));
}

// A directory can be opened read-only, but it is not a regular file, so the walk sees size 0 and
// every read fails; both outputs are zeroed before the walk.
TEST(ReadWavHeader, MissingFileAndFolderFail) {
  lq::testing::TempDir dir;
  PcmFormat format;
  int32_t size = 1, offset = 1;
  EXPECT_FALSE(readWavHeader(dir.file("absent.wav"), format, size, offset));
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(readWavHeader(dir.path(), format, size, offset));
  EXPECT_EQ(offset, 0);
}

// A PCM format with no "data" chunk counts as notWav, not pcm, and empty or text images fail the
// 12-byte RIFF read.
TEST(InspectWavFile, TellsWavFilesFromOthersAndPcmFromOtherFormats) {
  lq::testing::TempDir dir;
  struct Case {
    const char* what;
    Bytes image;
    WavKind kind;
  };
  const Bytes text = {'O', 'l', 'a', ',', ' ', 'm', 'u', 'n', 'd', 'o', '\n'};
  const std::vector<Case> cases = {
      {"plain PCM", lq::testing::canonicalWav(8000, 8, 1, 4), WavKind::pcm},
      {"extensible PCM, 4 channels",
       WavBuilder()
           .riff()
           .raw(lq::testing::extensibleFmt(1, 4, 44100, 16))
           .chunk("data", Bytes(8))
           .build(),
       WavKind::pcm},
      {"float", WavBuilder().riff().fmt(3, 1, 8000, 32).chunk("data", Bytes(8)).build(),
       WavKind::notPcm},
      {"mu-law", WavBuilder().riff().fmt(7, 1, 8000, 8).chunk("data", Bytes(8)).build(),
       WavKind::notPcm},
      {"no data chunk", WavBuilder().riff().fmt(1, 1, 8000, 8).build(), WavKind::notWav},
      {"text", text, WavKind::notWav},
      {"empty", {}, WavKind::notWav},
  };
  // The same path is rewritten for each case, so each descriptor is opened after its own write.
  for (const auto& c : cases) {
    lq::testing::writeFile(dir.file("x.wav"), c.image);
    const int fd = open(dir.file("x.wav").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const WavFileInfo info = inspectWavFile(fd);
    // The walk reads by position and leaves the file where it was.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0) << c.what;
    close(fd);
    EXPECT_EQ(info.kind, c.kind) << c.what;
  }
}

// Six 24-bit channels give block align 6 * 3 = 18 and byte rate 48000 * 18. The extensible body is
// 40 bytes, so data starts at 12 + 48 + 8 = 68.
TEST(InspectWavFile, ExtensibleFormatKeepsItsSampleLayout) {
  lq::testing::TempDir dir;
  lq::testing::writeFile(dir.file("x.wav"), WavBuilder()
                                                .riff()
                                                .raw(lq::testing::extensibleFmt(1, 6, 48000, 24))
                                                .chunk("data", Bytes(36))
                                                .build());
  const int fd = open(dir.file("x.wav").c_str(), O_RDONLY);
  const WavFileInfo info = inspectWavFile(fd);
  close(fd);
  EXPECT_EQ(info.kind, WavKind::pcm);
  EXPECT_EQ(info.format, (PcmFormat{0xFFFE, 6, 48000, 48000 * 18, 18, 24}));
  EXPECT_EQ(info.dataSize, 36u);
  EXPECT_EQ(info.dataOffset, 68u);
}

// The RIFF size is 36 + 1000 = 1036. Bytes 8 to 20 come from the template unchanged, and the
// format starts at 20 with byte rate 22050 * 2 * 2 = 88200.
TEST(BuildWavHeader, FillsFormatAndSizes) {
  WavHeader h{};
  buildWavHeader(h.data(), 22050, 16, 2, 1000);
  EXPECT_EQ(readLe32(h.data() + 4), 1036u);
  EXPECT_EQ(readLe32(h.data() + 40), 1000u);
  EXPECT_EQ(decodePcmFormat(h.data() + 20), (PcmFormat{1, 2, 22050, 88200, 4, 16}));
  EXPECT_TRUE(std::equal(h.begin(), h.begin() + 4, "RIFF"));
  EXPECT_TRUE(std::equal(h.begin() + 8, h.begin() + 20, wavHeaderTemplate.begin() + 8));
  EXPECT_TRUE(std::equal(h.begin() + 36, h.begin() + 40, "data"));
}

// The format bytes equal the template's for 11025 Hz, 8-bit mono, and with no data the RIFF size
// is just 36.
TEST(BuildWavHeader, TemplateFormatWithNoData) {
  WavHeader h{};
  buildWavHeader(h.data(), 11025, 8, 1, 0);
  EXPECT_EQ(readLe32(h.data() + 4), 36u);
  EXPECT_TRUE(std::equal(h.begin() + 20, h.begin() + 36, wavHeaderTemplate.begin() + 20));
}

// INT32_MAX + 36 is 0x80000023; it still fits the unsigned 32-bit field.
TEST(BuildWavHeader, LargestTotalKeepsUnsignedRiffSize) {
  WavHeader h{};
  buildWavHeader(h.data(), 8000, 8, 1, INT32_MAX);
  EXPECT_EQ(readLe32(h.data() + 4), 0x80000023u);
  EXPECT_EQ(readLe32(h.data() + 40), 0x7FFFFFFFu);
}

// Chunks end at 36 (fmt), 50 (LIST), 58 (data header) and 63 (five sample bytes). totalLength
// stops at the end of "data", so the three trailing bytes are not counted. formatBytes points at
// the fmt body at 20.
TEST(FindWavChunks, WalksImageInMemory) {
  const Bytes image = WavBuilder()
                          .riff()
                          .fmt(1, 1, 11025, 8)
                          .chunk("LIST", Bytes(6))
                          .chunk("data", Bytes(5, 7))
                          .raw(Bytes(3))
                          .build();
  WavChunks chunks;
  ASSERT_TRUE(findWavChunks(image.data(), image.size(), chunks));
  EXPECT_EQ(chunks.data, image.data() + 58);
  EXPECT_EQ(chunks.dataSize, 5);
  EXPECT_EQ(chunks.totalLength, 63);
  EXPECT_EQ(chunks.format.samplesPerSec, 11025u);
  EXPECT_EQ(chunks.formatBytes, image.data() + 20);
}

// length 0 stands for the whole image. Cutting one byte makes "data" overrun the image, and 40
// bytes end before the data header.
TEST(FindWavChunks, RefusesWhatRunsPastTheImage) {
  const Bytes good = lq::testing::canonicalWav(11025, 8, 1, 100);
  struct Case {
    const char* what;
    Bytes image;
    size_t length;
  };
  const std::vector<Case> cases = {
      {"data longer than the image", good, good.size() - 1},
      {"header cut", good, 40},
      {"tiny", good, 3},
      {"fmt size huge", WavBuilder().riff().chunkHeader("fmt ", 0xFFFFFFF0u).raw(Bytes(40)).build(),
       0},
      {"chunk size huge",
       WavBuilder()
           .riff()
           .fmt(1, 1, 8000, 8)
           .chunkHeader("junk", 0xFFFFFFFFu)
           .raw(Bytes(16))
           .build(),
       0},
      {"no RIFF", WavBuilder().riff("RIFX").fmt(1, 1, 8000, 8).chunk("data", Bytes(2)).build(), 0},
  };
  for (const auto& c : cases) {
    WavChunks chunks;
    const size_t length = c.length ? c.length : c.image.size();
    EXPECT_FALSE(findWavChunks(c.image.data(), length, chunks)) << c.what;
  }
  WavChunks chunks;
  // A null image is refused even with a nonzero length.
  EXPECT_FALSE(findWavChunks(nullptr, 100, chunks));
}

}  // namespace
}  // namespace lq::wav
