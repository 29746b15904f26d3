#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace lq {
namespace {

// A non-blocking pipe takes what fits and then refuses: the count must be
// exactly what the reader can get back, no more and no less.
TEST(FdIo, WriteCountedTellsHowMuchReachedAFullPipe) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  const int capacity = fcntl(ends[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  std::vector<uint8_t> data(static_cast<size_t>(capacity) * 3);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);

  const size_t written = writeCounted(ends[1], data.data(), data.size());
  EXPECT_EQ(written, static_cast<size_t>(capacity));
  const uint8_t more = 1;
  EXPECT_FALSE(writeFully(ends[1], &more, 1));

  std::vector<uint8_t> back(data.size());
  EXPECT_EQ(readFully(ends[0], back.data(), back.size()), written);
  back.resize(written);
  EXPECT_EQ(back, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<long>(written)));
  EXPECT_TRUE(writeFully(ends[1], &more, 1));
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace lq
