/*
 * Runs each wait for LPT1 as a loop around the host's `once`: look whether the wait is over, work
 * out the nearest time at which something is due, sleep at most that long, look again. The time
 * without progress lives in the object and spans several waits until Progress restarts it, while a
 * wait's own limit is counted from its start.
 */
#include "platform/machine/lpt1_wait.h"

#include <algorithm>

#include "platform/machine/dos_error_numbers.h"

namespace vpc {
namespace {

// The shorter of two times, -1 meaning none.
int64_t Shorter(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// Watching on for the length of one wait.
class Watch {
 public:
  // Tied to scope, so that each return from Wait turns watching off again.
  explicit Watch(Lpt1Wait& wait) : wait_(wait) { wait_.Watching(true); }
  ~Watch() { wait_.Watching(false); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  Lpt1Wait& wait_;
};

}  // namespace

std::string Lpt1Wait::TimeoutReason() const {
  return "not ready: nothing accepted for " + std::to_string(timeout_s_) + " s";
}

Fault Lpt1Wait::TimeoutFault() const { return {dos_error::kNotReady, TimeoutReason()}; }

void Lpt1Wait::Progress() {
  timed_out_ = false;
  progress_ms_ = Now();
  deadline_ms_ = timeout_s_ > 0 ? progress_ms_ + static_cast<int64_t>(timeout_s_) * 1000 : -1;
  if (stall_told_) {
    stall_told_ = false;
    if (stalls_ != nullptr) stalls_->Moving();
  }
}

int64_t Lpt1Wait::StallIn(const WaitFor& wait, int64_t now) {
  if (!wait.progress || stalls_ == nullptr || stall_told_) return -1;
  // With progress at 5000 and now at 5400, the notice is due in 600 ms; at 6000 it is told, once
  // until the next Progress.
  const int64_t in = progress_ms_ + kStallNoticeMs - now;
  if (in > 0) return in;
  stall_told_ = true;
  stalls_->Stalled(wait.what);
  return -1;
}

WaitResult Lpt1Wait::Wait(const WaitFor& wait, const Once& once, const Done& done) {
  Watch watch(*this);
  if (wait.progress && progress_ms_ < 0) Progress();
  const int64_t limit_end = wait.limit_ms >= 0 ? Now() + wait.limit_ms : -1;
  for (;;) {
    bool failed = false;
    // Asked before breaks and times, so something already done counts as ready even when a break
    // or the deadline has come too.
    if (done && done(failed)) return WaitResult::kReady;
    if (failed) return WaitResult::kFailed;
    if (Broken()) return WaitResult::kBroken;
    const int64_t now = Now();
    const int64_t deadline = wait.progress ? deadline_ms_ : -1;
    if (deadline >= 0 && now >= deadline) {
      timed_out_ = true;
      return WaitResult::kTimedOut;
    }
    if (limit_end >= 0 && now >= limit_end) {
      return wait.pause ? WaitResult::kReady : WaitResult::kTimedOut;
    }
    int64_t ms =
        Shorter(deadline >= 0 ? deadline - now : -1, limit_end >= 0 ? limit_end - now : -1);
    // The stall notice also bounds the sleep; otherwise it would be told only when something else
    // woke the loop.
    ms = Shorter(ms, StallIn(wait, now));
    switch (once(ms)) {
      case Woke::kReady:
        if (!done) return WaitResult::kReady;
        break;  // the top of the loop asks
      case Woke::kFailed:
        return WaitResult::kFailed;
      case Woke::kAgain:
        break;
    }
  }
}

}  // namespace vpc
