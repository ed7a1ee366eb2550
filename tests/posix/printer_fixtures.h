// What the printer tests share: breaks made on demand, and a FIFO whose
// reader holds it open but never reads, filled to the brim (full_fifo.h,
// in tests/support since the end-to-end tests use it too).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/posix/lpt1/port_wait.h"
#include "platform/posix/process/monotonic_clock.h"
#include "tests/support/full_fifo.h"

namespace vpc_test {

inline int64_t NowMs() { return vpc::MonotonicMs(); }

// A break source like the virtual PC's: Break() (from any thread) makes its
// descriptor readable and Broken() true. With `with_fd` false it has no
// descriptor, and a wait has to look for the break by itself.
class FakeBreaks : public vpc::BreakSource {
 public:
  explicit FakeBreaks(bool with_fd = true) : with_fd_(with_fd) {
    EXPECT_EQ(pipe2(pipe_, O_NONBLOCK | O_CLOEXEC), 0);
  }
  ~FakeBreaks() {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  FakeBreaks(const FakeBreaks&) = delete;
  FakeBreaks& operator=(const FakeBreaks&) = delete;

  void Break() {
    broken_at_ms = NowMs();
    broken = true;
    const char c = 0;
    EXPECT_EQ(write(pipe_[1], &c, 1), 1);
  }

  int BreakFd() override { return with_fd_ ? pipe_[0] : -1; }
  bool Broken() override {
    char buf[16];
    while (read(pipe_[0], buf, sizeof buf) > 0) {
    }
    return broken;
  }
  void Watching(bool on) override {
    if (on) ++watched;
    watching = on;
  }

  std::atomic<bool> broken{false};
  std::atomic<int64_t> broken_at_ms{0};
  std::atomic<bool> watching{false};
  std::atomic<int> watched{0};  // waits begun

 private:
  bool with_fd_;
  int pipe_[2] = {-1, -1};
};

}  // namespace vpc_test
