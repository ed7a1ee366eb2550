// Writes bounded in time: a descriptor that takes nothing more drops the
// rest at the deadline, and its flags (a terminal's, shared with the shell)
// are as they were.
#include "platform/posix/terminal/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/posix/process/monotonic_clock.h"

namespace {

TEST(WriteWithin, DropsWhatAFullPipeDoesNotTakeAndPutsItsFlagsBack) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const std::string more(static_cast<size_t>(capacity) + 100, 'x');
  const int flags = fcntl(fds[1], F_GETFL);
  EXPECT_FALSE(vpc::WriteWithin(fds[1], more.data(), more.size(), vpc::MonotonicMs() + 50));
  EXPECT_EQ(fcntl(fds[1], F_GETFL), flags);  // blocking again
  std::string got(more.size(), '\0');
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  EXPECT_EQ(read(fds[0], got.data(), got.size()), capacity);
  // Room again: all of it goes, in time.
  EXPECT_TRUE(vpc::WriteWithin(fds[1], "ab", 2, vpc::MonotonicMs() + 50));
  EXPECT_EQ(read(fds[0], got.data(), got.size()), 2);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
