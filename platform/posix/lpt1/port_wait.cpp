#include "platform/posix/lpt1/port_wait.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/process/monotonic_clock.h"

namespace vpc {
namespace {

// Without a descriptor to wake it, a wait looks for a break this often.
constexpr int kLookAgainMs = 20;

// The shorter of two poll timeouts, -1 meaning none.
int64_t Shorter(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// Watching on for the length of one wait.
class Watch {
 public:
  explicit Watch(BreakSource* breaks) : breaks_(breaks) {
    if (breaks_ != nullptr) breaks_->Watching(true);
  }
  ~Watch() {
    if (breaks_ != nullptr) breaks_->Watching(false);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  BreakSource* breaks_;
};

}  // namespace

std::string PortWait::TimeoutReason() const {
  return "not ready: nothing accepted for " + std::to_string(timeout_s_) + " s";
}

void PortWait::Progress() {
  timed_out_ = false;
  progress_ms_ = MonotonicMs();
  deadline_ms_ = timeout_s_ > 0 ? progress_ms_ + static_cast<int64_t>(timeout_s_) * 1000 : -1;
  if (stall_told_) {
    stall_told_ = false;
    if (stalls_ != nullptr) stalls_->Moving();
  }
}

WaitResult PortWait::Writable(int fd, Holding what) {
  return Wait(fd, POLLOUT, kNoLimit, true, what);
}

WaitResult PortWait::Pause(int ms) { return Wait(-1, 0, ms, true, Holding::kBytes); }

WaitResult PortWait::Readable(int fd, int limit_ms) {
  return Wait(fd, POLLIN, limit_ms, false, Holding::kBytes);
}

WaitResult PortWait::ChildEnded(pid_t pid, int limit_ms, int& status) {
  // A descriptor that becomes readable when the child ends, where the kernel
  // has them; else the wait looks again every few milliseconds.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int err = 0;
  const WaitResult result =
      Wait(pidfd, POLLIN, limit_ms, false, Holding::kBytes, [&](bool& failed) {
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

WaitResult PortWait::Wait(int fd, short events, int limit_ms, bool progress, Holding what,
                          const std::function<bool(bool& failed)>& ready) {
  Watch watch(breaks_);
  if (progress && progress_ms_ < 0) Progress();
  const int break_fd = breaks_ != nullptr ? breaks_->BreakFd() : -1;
  const int64_t limit_end = limit_ms >= 0 ? MonotonicMs() + limit_ms : -1;
  // Looked for again every few milliseconds when nothing would wake the wait.
  const bool look_again = (breaks_ != nullptr && break_fd < 0) || (ready && fd < 0);
  for (;;) {
    bool failed = false;
    if (ready && ready(failed)) return WaitResult::kReady;
    if (failed) return WaitResult::kFailed;
    if (Broken()) return WaitResult::kBroken;
    const int64_t now = MonotonicMs();
    if (progress && deadline_ms_ >= 0 && now >= deadline_ms_) {
      timed_out_ = true;
      return WaitResult::kTimedOut;
    }
    // A pause that has lasted its time has done its job.
    if (limit_end >= 0 && now >= limit_end) {
      return events == 0 ? WaitResult::kReady : WaitResult::kTimedOut;
    }
    // A second without progress: the user is told what the program waits for.
    int64_t stall_in = -1;
    if (progress && stalls_ != nullptr && !stall_told_) {
      stall_in = progress_ms_ + kStallNoticeMs - now;
      if (stall_in <= 0) {
        stall_told_ = true;
        stall_in = -1;
        stalls_->Stalled(what);
      }
    }
    int64_t ms = Shorter(progress && deadline_ms_ >= 0 ? deadline_ms_ - now : -1,
                         limit_end >= 0 ? limit_end - now : -1);
    ms = Shorter(ms, stall_in);
    if (look_again) ms = Shorter(ms, kLookAgainMs);

    pollfd fds[2];
    nfds_t count = 0;
    if (fd >= 0) fds[count++] = {fd, events, 0};
    if (break_fd >= 0) fds[count++] = {break_fd, POLLIN, 0};
    const int n = poll(fds, count, static_cast<int>(ms));
    // What comes next tells what is wrong with fd; a `ready` cannot be asked.
    if (n < 0 && errno != EINTR) return ready ? WaitResult::kFailed : WaitResult::kReady;
    // With a `ready`, fd only wakes the wait (a pidfd is readable once the
    // child has ended, before it is reaped).
    if (n > 0 && fd >= 0 && fds[0].revents != 0 && !ready) return WaitResult::kReady;
    // Otherwise the time is up, a signal came, or a descriptor woke the
    // wait: the top of the loop sorts out which.
  }
}

}  // namespace vpc
