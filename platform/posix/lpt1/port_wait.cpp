#include "platform/posix/lpt1/port_wait.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// Without a descriptor to wake it, a wait looks for a break this often.
constexpr int64_t kLookAgainMs = 20;

}  // namespace

PortWait::PortWait(int timeout_s, BreakSource* breaks, Stalls* stalls)
    : Lpt1Wait(timeout_s, MonotonicMs, breaks, stalls), breaks_(breaks) {}

WaitResult PortWait::Writable(int fd, Holding what) { return Poll(fd, POLLOUT, {.what = what}); }

WaitResult PortWait::Answer(int fd, Holding what) { return Poll(fd, POLLIN, {.what = what}); }

WaitResult PortWait::Pause(int ms) { return Poll(-1, 0, {.limit_ms = ms, .pause = true}); }

WaitResult PortWait::Readable(int fd, int limit_ms) {
  return Poll(fd, POLLIN, {.limit_ms = limit_ms, .progress = false});
}

WaitResult PortWait::ChildEnded(pid_t pid, int limit_ms, int& status) {
  // A descriptor that becomes readable when the child ends, where the kernel
  // has them; else the wait looks again every few milliseconds.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int err = 0;
  const WaitResult result =
      Poll(pidfd, POLLIN, {.limit_ms = limit_ms, .progress = false}, [&](bool& failed) {
        pid_t got;
        do {
          got = waitpid(pid, &status, WNOHANG);
        } while (got < 0 && errno == EINTR);
        failed = got < 0;
        if (failed) err = errno;
        return got == pid;
      });
  if (pidfd >= 0) close(pidfd);
  if (err != 0) errno = err;
  return result;
}

WaitResult PortWait::Poll(int fd, short events, const WaitFor& wait, const Done& done) {
  const int break_fd = breaks_ != nullptr ? breaks_->BreakFd() : -1;
  // Looked for again every few milliseconds when nothing would wake the wait.
  const bool look_again = (breaks_ != nullptr && break_fd < 0) || (done && fd < 0);
  return Lpt1Wait::Wait(
      wait,
      [&](int64_t ms) {
        if (look_again) ms = ms < 0 ? kLookAgainMs : std::min(ms, kLookAgainMs);
        pollfd fds[2];
        nfds_t count = 0;
        if (fd >= 0) fds[count++] = {fd, events, 0};
        if (break_fd >= 0) fds[count++] = {break_fd, POLLIN, 0};
        const int n = poll(fds, count, static_cast<int>(ms));
        // What comes next tells what is wrong with fd; a `done` cannot be asked.
        if (n < 0 && errno != EINTR) return done ? Woke::kFailed : Woke::kReady;
        if (n > 0 && fd >= 0 && fds[0].revents != 0) return Woke::kReady;
        // The time is up, a signal came, or a break may have: the rules sort
        // out which.
        return Woke::kAgain;
      },
      done);
}

}  // namespace vpc
