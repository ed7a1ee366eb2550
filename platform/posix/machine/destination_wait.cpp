#include "platform/posix/machine/destination_wait.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vpc {
namespace {

// How often Ctrl-C is looked for while waiting: a signal that lands just
// before poll starts does not interrupt it.
constexpr int kSliceMs = 50;

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs `ready` (true: done; sets errno and returns false with failed on
// error) between polls of `fd` (or sleeps, when fd < 0) until the deadline.
template <typename Ready>
Waited Loop(int fd, short events, int timeout_ms, const StopRequested& stop, Ready ready) {
  const int64_t deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
  for (;;) {
    bool failed = false;
    if (ready(failed)) return Waited::kReady;
    if (failed) return Waited::kFailed;
    if (stop && stop()) return Waited::kStopped;
    int slice = kSliceMs;
    if (deadline >= 0) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) return Waited::kTimedOut;
      slice = static_cast<int>(std::min<int64_t>(slice, left));
    }
    pollfd p{fd, events, 0};
    if (poll(&p, fd >= 0 ? 1 : 0, slice) < 0 && errno != EINTR) return Waited::kFailed;
  }
}

}  // namespace

Waited WaitForDescriptor(int fd, short events, int timeout_ms, const StopRequested& stop) {
  return Loop(fd, events, timeout_ms, stop, [&](bool& failed) {
    pollfd p{fd, events, 0};
    int n;
    do {
      n = poll(&p, 1, 0);
    } while (n < 0 && errno == EINTR);
    failed = n < 0;
    return n > 0;
  });
}

Waited WaitForChild(pid_t pid, int timeout_ms, const StopRequested& stop, int& status) {
  // A descriptor that becomes readable when the child ends, where the kernel
  // has them; else the loop looks every slice.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const Waited waited = Loop(pidfd, POLLIN, timeout_ms, stop, [&](bool& failed) {
    pid_t got;
    do {
      got = waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    failed = got < 0;
    return got == pid;
  });
  if (pidfd >= 0) close(pidfd);
  return waited;
}

}  // namespace vpc
