#include "platform/posix/terminal/write_all.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// Writes until done, the descriptor fails, or a wait for room ends with no
// room (a wait of -1 ms has no end).
bool WriteWaiting(int fd, const char* data, size_t size, int64_t deadline_ms) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int wait_ms = -1;
      if (deadline_ms >= 0) {
        int64_t left = deadline_ms - MonotonicMs();
        if (left <= 0) return false;
        wait_ms = static_cast<int>(left);
      }
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, wait_ms);
    } else {
      return false;  // the terminal is gone
    }
  }
  return true;
}

}  // namespace

void WriteAll(int fd, const char* data, size_t size) { WriteWaiting(fd, data, size, -1); }

bool WriteWithin(int fd, const char* data, size_t size, int64_t deadline_ms) {
  if (deadline_ms < 0) return WriteWaiting(fd, data, size, -1);
  const int flags = fcntl(fd, F_GETFL);
  const bool made_non_blocking =
      flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  const bool all = WriteWaiting(fd, data, size, deadline_ms);
  if (made_non_blocking) fcntl(fd, F_SETFL, flags);
  return all;
}

}  // namespace vpc
