#include "platform/posix/machine/port_wait.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace vpc {
namespace {

// Without a descriptor to wake it, a wait looks for a break this often.
constexpr int kLookAgainMs = 20;

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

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
  deadline_ms_ = timeout_s_ > 0 ? NowMs() + static_cast<int64_t>(timeout_s_) * 1000 : -1;
}

WaitResult PortWait::Writable(int fd) { return Wait(fd, -1); }

WaitResult PortWait::Pause(int ms) { return Wait(-1, ms); }

WaitResult PortWait::Wait(int fd, int pause_ms) {
  Watch watch(breaks_);
  if (timeout_s_ > 0 && deadline_ms_ < 0) Progress();
  const int break_fd = breaks_ != nullptr ? breaks_->BreakFd() : -1;
  const int64_t pause_end = pause_ms >= 0 ? NowMs() + pause_ms : -1;
  for (;;) {
    if (Broken()) return WaitResult::kBroken;
    const int64_t now = NowMs();
    if (deadline_ms_ >= 0 && now >= deadline_ms_) {
      timed_out_ = true;
      return WaitResult::kTimedOut;
    }
    if (pause_end >= 0 && now >= pause_end) return WaitResult::kReady;
    int64_t ms =
        Shorter(deadline_ms_ >= 0 ? deadline_ms_ - now : -1, pause_end >= 0 ? pause_end - now : -1);
    if (breaks_ != nullptr && break_fd < 0) ms = Shorter(ms, kLookAgainMs);

    pollfd fds[2];
    nfds_t count = 0;
    if (fd >= 0) fds[count++] = {fd, POLLOUT, 0};
    if (break_fd >= 0) fds[count++] = {break_fd, POLLIN, 0};
    const int n = poll(fds, count, static_cast<int>(ms));
    if (n < 0 && errno != EINTR) return WaitResult::kReady;  // the write will tell
    if (n > 0 && fd >= 0 && fds[0].revents != 0) return WaitResult::kReady;
    // Otherwise the time is up, a signal came or the break descriptor woke:
    // the top of the loop sorts out which.
  }
}

}  // namespace vpc
