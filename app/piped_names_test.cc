// Names typed through a pipe reach the file system as the user meant them,
// whichever of the two encodings the line came in.
#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace lq {
namespace {

TEST(PipedNames, AWindows1252NameIsNotTurnedIntoQuestionMarks) {
  for (const std::string typed : {"caf\xE9", "caf\xC3\xA9"}) {
    lq::testing::TempDir dir;
    lq::testing::writeFile(dir.file("parte1.wav"), lq::testing::canonicalWav(11025, 16, 1, 200));
    const auto r = lq::testing::runProgram("sndmerge", {}, typed + "\n\nparte1.wav\n", dir.path(),
                                           {"LOQUAX_AUDIO=nulo"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(lq::testing::fileExists(dir.file("caf\xC3\xA9.WAV"))) << r.output;
    EXPECT_NE(r.output.find("caf\xC3\xA9\n"), std::string::npos) << r.output;  // echoed as typed
  }
}

}  // namespace
}  // namespace lq
