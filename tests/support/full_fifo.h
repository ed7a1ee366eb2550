// A FIFO standing for a printer that has stopped: its reader holds it open
// but reads only when told, and it is filled until it takes no more.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace tests {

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

}  // namespace tests
