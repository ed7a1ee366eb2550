#include "platform/posix/terminal/write_all.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace vpc {

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else {
      return;  // the terminal is gone
    }
  }
}

}  // namespace vpc
