#include "platform/windows/lpt1_wait.h"

#include <algorithm>

namespace winpc {
namespace {

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

}  // namespace

std::string LptWait::TimeoutReason() const {
  return "not ready: nothing accepted for " + std::to_string(timeout_s_) + " s";
}

void LptWait::Progress() {
  timed_out_ = false;
  deadline_ms_ = timeout_s_ > 0 ? NowMs() + static_cast<int64_t>(timeout_s_) * 1000 : -1;
}

LptWait::Result LptWait::For(HANDLE handle, int limit_ms, bool progress) {
  if (progress && deadline_ms_ < 0 && timeout_s_ > 0) Progress();
  if (watching_) watching_(true);
  const int64_t start = NowMs();
  Result result = Result::kReady;
  for (;;) {
    if (Broken()) {
      result = Result::kBroken;
      break;
    }
    int64_t left = -1;
    const int64_t now = NowMs();
    if (limit_ms != kNoLimit) left = std::max<int64_t>(0, start + limit_ms - now);
    if (progress && deadline_ms_ >= 0) {
      const int64_t to_deadline = std::max<int64_t>(0, deadline_ms_ - now);
      left = left < 0 ? to_deadline : std::min(left, to_deadline);
    }
    HANDLE handles[2] = {handle, break_event_};
    const DWORD count = break_event_ != nullptr ? 2 : 1;
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE,
                                              left < 0 ? INFINITE : static_cast<DWORD>(left));
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1) {
      // The event stays set for the machine to take in; look, then wait on
      // the handle alone for a moment so that a press already answered
      // does not spin here.
      if (Broken()) {
        result = Result::kBroken;
        break;
      }
      if (WaitForSingleObject(handle, 10) == WAIT_OBJECT_0) break;
      continue;
    }
    if (woke == WAIT_TIMEOUT) {
      const bool progress_up = progress && deadline_ms_ >= 0 && NowMs() >= deadline_ms_;
      timed_out_ = progress_up;
      if (progress_up || limit_ms != kNoLimit) {
        result = Result::kTimedOut;
        break;
      }
      continue;
    }
    result = Result::kFailed;
    break;
  }
  if (watching_) watching_(false);
  return result;
}

}  // namespace winpc
