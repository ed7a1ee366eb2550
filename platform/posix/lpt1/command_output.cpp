/*
 * Copies a command's output from a pipe to a duplicate of standard error on a second thread, and
 * counts what goes past the limit. Start makes two pipes and the thread, Started lets go of our
 * write end, and Stop wakes the thread through the second pipe and joins it. The counters need no
 * lock, since only the thread touches them.
 */
#include "platform/posix/lpt1/command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace vpc {
namespace {

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Every byte, or as many as `fd` takes before it fails.
void WriteOut(int fd, const char* data, size_t size) {
  while (fd >= 0 && size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

int CommandOutput::Start() {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  if (pipe2(stop_, O_CLOEXEC) != 0) {
    // Saved first, as close may change the errno the caller reads after -1.
    const int err = errno;
    close(out[0]);
    close(out[1]);
    errno = err;
    return -1;
  }
  read_end_ = out[0];
  write_end_ = out[1];
  // Should this fail, to_ is -1 and WriteOut writes nothing, but the pipe is still read.
  to_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // Signals stay the main thread's, whose waits they are meant to end.
  sigset_t all, old;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so signals are blocked before it is made and the old
  // mask is put back after.
  pthread_sigmask(SIG_SETMASK, &all, &old);
  thread_ = std::thread([this] { Pass(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return write_end_;
}

void CommandOutput::Started() { CloseIfOpen(write_end_); }

void CommandOutput::Stop() {
  CloseIfOpen(write_end_);
  if (thread_.joinable()) {
    const char stop = 0;
    while (write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  // Closed only after the join, as Pass uses them until it returns. All are then -1, so the
  // destructor's Stop after an earlier one does nothing.
  CloseIfOpen(read_end_);
  CloseIfOpen(stop_[0]);
  CloseIfOpen(stop_[1]);
  CloseIfOpen(to_);
}

void CommandOutput::Pass() {
  char buf[4096];
  for (;;) {
    pollfd fds[] = {{read_end_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) {
      const ssize_t n = read(read_end_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // every writer gone
      Take(buf, static_cast<size_t>(n));
      continue;
    }
    if (fds[1].revents != 0) {
      // What is in the pipe now, and no more.
      int left = 0;
      if (ioctl(read_end_, FIONREAD, &left) != 0) left = 0;
      fcntl(read_end_, F_SETFL, O_NONBLOCK);
      while (left > 0) {
        const ssize_t n = read(read_end_, buf, std::min(sizeof buf, static_cast<size_t>(left)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        Take(buf, static_cast<size_t>(n));
        left -= static_cast<int>(n);
      }
      break;
    }
  }
  SayLeftOut();
}

void CommandOutput::Take(const char* data, size_t size) {
  // With 65000 bytes passed and 4096 more read, room is 536: 536 are written and 3560 counted as
  // left out.
  const size_t room = passed_ < kMostCommandOutput ? kMostCommandOutput - passed_ : 0;
  const size_t kept = std::min(size, room);
  WriteOut(to_, data, kept);
  if (kept > 0) ends_line_ = data[kept - 1] == '\n';
  passed_ += kept;
  left_out_ += size - kept;
}

void CommandOutput::SayLeftOut() {
  if (left_out_ == 0) return;
  const std::string said = std::string(ends_line_ ? "" : "\n") + "(" + std::to_string(left_out_) +
                           " more bytes of the command's output were left out)\n";
  WriteOut(to_, said.data(), said.size());
}

}  // namespace vpc
