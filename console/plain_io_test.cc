/*
 * Tests plainReadLine against real file input by swapping standard input for a temporary file.
 * input() writes the bytes, keeps a duplicate of the old descriptor and puts the file in its
 * place; TearDown restores it. allLines() reads until plainReadLine returns false and checks after
 * every line that the buffered input stays bounded. The cases cover overlong lines, input with no
 * line ends, and the per-line choice between UTF-8 and Windows-1252.
 */
#include "console/plain_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/test_support.h"

namespace lq::console {
namespace {

// Standard input taken from a file for the length of a test.
class PlainInputTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (saved_ >= 0) {
      dup2(saved_, STDIN_FILENO);
      close(saved_);
    }
  }
  void input(const std::string& bytes) {
    const std::string path = dir_.file("entrada");
    lq::testing::writeFile(path, lq::testing::Bytes(bytes.begin(), bytes.end()));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // saved_ is set only after the file opened. A failed ASSERT leaves it at -1, so TearDown then
    // has nothing to restore.
    saved_ = dup(STDIN_FILENO);
    dup2(fd, STDIN_FILENO);
    close(fd);
  }
  std::vector<std::string> allLines() {
    std::vector<std::string> lines;
    for (std::string line; plainReadLine(plain_, line);) {
      lines.push_back(line);
      // With 3 * 4096 + 100 bytes in one line, this bound forces the reader to drop the overflow
      // as it reads rather than buffer it all first.
      EXPECT_LT(plain_.input.size(), 2 * kMaxPlainLine);  // never the whole input
    }
    return lines;
  }

  PlainState plain_;
  lq::testing::TempDir dir_;
  int saved_ = -1;
};

TEST_F(PlainInputTest, ALineLongerThanTheLimitIsCutAndItsRestDropped) {
  const std::string longLine(3 * kMaxPlainLine + 100, 'x');
  // 12388 x's come back as 4096, "\r\n" is stripped like "\n", a line of exactly the limit is kept
  // whole, and the last line is returned though it has no line end.
  input(longLine + "\nsegunda\r\n" + std::string(kMaxPlainLine, 'y') + "\nfim");
  EXPECT_EQ(allLines(), (std::vector<std::string>{std::string(kMaxPlainLine, 'x'), "segunda",
                                                  std::string(kMaxPlainLine, 'y'), "fim"}));
}

TEST_F(PlainInputTest, InputWithoutLineEndsStaysBounded) {
  // A megabyte with no line feed gives one line of exactly 4096 bytes, then end of input.
  input(std::string(1 << 20, '\0'));  // what reading /dev/zero gives
  const auto lines = allLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), kMaxPlainLine);
}

TEST_F(PlainInputTest, EachLineIsUtf8OrElseWindows1252) {
  // Each line is judged on its own. A lone 0xE9 is not UTF-8 and is kept; C3 A1 is UTF-8 and
  // becomes 0xE1; C3 28 is broken UTF-8 and is kept as it is.
  input("caf\xE9.wav\nol\xC3\xA1\n\xC3\x28 quebrado\n\xE7\xE3o");
  EXPECT_EQ(allLines(),
            (std::vector<std::string>{"caf\xE9.wav", "ol\xE1", "\xC3\x28 quebrado", "\xE7\xE3o"}));
}

}  // namespace
}  // namespace lq::console
