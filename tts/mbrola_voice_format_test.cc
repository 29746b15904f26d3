// The voice file format: what is written reads back the same.
#include <gtest/gtest.h>

#include "tts/mbrola/voice_format.h"
#include "tts/mbrola_test_support.h"

namespace lq::mbrola {
namespace {

// The pitch is set to 123 so that it is not the default, and the first and last diphones are
// swapped to check that order does not matter. "a-s" must read back sample for sample, with its
// boundary and marks, while "i-s" stays absent.
TEST(VoiceFormat, AVoiceReadsBackAsWritten) {
  Voice voice = tts::testing::smallVoice();
  voice.pitch = 123;
  std::swap(voice.diphones.front(), voice.diphones.back());  // written sorted all the same
  const std::vector<uint8_t> image = encodeVoice(voice);
  Voice back;
  std::string error;
  ASSERT_TRUE(decodeVoice(image.data(), image.size(), back, error)) << error;
  EXPECT_EQ(back.sampleRate, 16000u);
  EXPECT_EQ(back.pitch, 123u);
  ASSERT_EQ(back.diphones.size(), voice.diphones.size());
  const Diphone* read = back.find("a", "s");
  ASSERT_NE(read, nullptr);
  for (const Diphone& d : voice.diphones) {
    if (d.left != "a" || d.right != "s") continue;
    EXPECT_EQ(read->samples, d.samples);
    EXPECT_EQ(read->boundary, d.boundary);
    ASSERT_EQ(read->marks.size(), d.marks.size());
    for (size_t i = 0; i < d.marks.size(); ++i) {
      EXPECT_EQ(read->marks[i].offset, d.marks[i].offset);
      EXPECT_EQ(read->marks[i].voiced, d.marks[i].voiced);
    }
  }
  EXPECT_EQ(back.find("i", "s"), nullptr);
  EXPECT_TRUE(back.knowsPhoneme("p"));
  EXPECT_FALSE(back.knowsPhoneme("x"));
}

// Three faults, each refused with a non-empty error: marks swapped out of order, a last mark at
// one past the final sample, and a boundary beyond the sample count.
TEST(VoiceFormat, MarksOutOfOrderOrOutsideTheirDiphoneAreRefused) {
  Voice voice = tts::testing::smallVoice();
  Voice unordered = voice;
  std::swap(unordered.diphones[3].marks[0], unordered.diphones[3].marks[1]);
  Voice outside = voice;
  outside.diphones[3].marks.back().offset = uint32_t(outside.diphones[3].samples.size());
  Voice badBoundary = voice;
  badBoundary.diphones[2].boundary = uint32_t(badBoundary.diphones[2].samples.size() + 1);
  for (const Voice* v : {&unordered, &outside, &badBoundary}) {
    const std::vector<uint8_t> image = encodeVoice(*v);
    Voice back;
    std::string error;
    EXPECT_FALSE(decodeVoice(image.data(), image.size(), back, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace lq::mbrola
