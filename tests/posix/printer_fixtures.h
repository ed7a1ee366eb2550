// What the printer tests share: breaks made on demand, and a FIFO whose
// reader holds it open but never reads, filled to the brim.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/posix/machine/port_wait.h"

namespace vpc_test {

inline int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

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

// A FIFO at `path` with a reader that holds it open and reads only when
// told; made as small as the kernel allows and filled until it takes no more.
class FullFifo {
 public:
  explicit FullFifo(const std::string& path) : path_(path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader_, 0);
    EXPECT_GT(fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(writer, 0);
    const std::string chunk(512, 'f');
    for (;;) {
      const ssize_t n = write(writer, chunk.data(), chunk.size());
      if (n <= 0) break;
      filler_.append(chunk, 0, static_cast<size_t>(n));
    }
    EXPECT_EQ(errno, EAGAIN);
    close(writer);
  }
  ~FullFifo() { close(reader_); }
  FullFifo(const FullFifo&) = delete;
  FullFifo& operator=(const FullFifo&) = delete;

  // Reads up to `most` bytes that are there now.
  std::string Read(size_t most = ~size_t{0}) {
    std::string got;
    char buf[4096];
    while (got.size() < most) {
      const size_t want = std::min(sizeof buf, most - got.size());
      const ssize_t n = read(reader_, buf, want);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  const std::string& Filler() const { return filler_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int reader_ = -1;
  std::string filler_;
};

}  // namespace vpc_test
