#include "platform/windows/lpt1/lpt1_wait.h"

#include <algorithm>

namespace winpc {
namespace {

// A send without progress for this long is shown as held.
constexpr int64_t kStallNoticeMs = 1000;

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

// -1 is none; else the shorter.
int64_t Shorter(int64_t a, int64_t b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

}  // namespace

std::string LptWait::TimeoutReason() const {
  return "not ready: nothing accepted for " + std::to_string(timeout_s_) + " s";
}

void LptWait::Progress() {
  timed_out_ = false;
  progress_ms_ = NowMs();
  deadline_ms_ = timeout_s_ > 0 ? progress_ms_ + static_cast<int64_t>(timeout_s_) * 1000 : -1;
  if (stall_told_) {
    stall_told_ = false;
    if (waits_ != nullptr) waits_->Moving();
  }
}

LptWait::Result LptWait::For(HANDLE handle, int limit_ms, bool progress, vpc::Holding what) {
  if (progress && progress_ms_ < 0) Progress();
  if (waits_ != nullptr) waits_->Watching(true);
  const int64_t start = NowMs();
  Result result = Result::kReady;
  for (;;) {
    if (Broken()) {
      result = Result::kBroken;
      break;
    }
    const int64_t now = NowMs();
    if (progress && deadline_ms_ >= 0 && now >= deadline_ms_) {
      timed_out_ = true;
      result = Result::kTimedOut;
      break;
    }
    if (limit_ms != kNoLimit && now >= start + limit_ms) {
      result = Result::kTimedOut;
      break;
    }
    int64_t stall_in = -1;
    if (progress && waits_ != nullptr && !stall_told_) {
      stall_in = progress_ms_ + kStallNoticeMs - now;
      if (stall_in <= 0) {
        stall_told_ = true;
        stall_in = -1;
        waits_->Stalled(what);
      }
    }
    int64_t left = Shorter(progress && deadline_ms_ >= 0 ? deadline_ms_ - now : -1,
                           limit_ms != kNoLimit ? start + limit_ms - now : -1);
    left = Shorter(left, stall_in);
    HANDLE handles[2] = {handle, break_event_};
    const DWORD count = break_event_ != nullptr ? 2 : 1;
    const DWORD woke = WaitForMultipleObjects(
        count, handles, FALSE,
        left < 0 ? INFINITE : static_cast<DWORD>(std::max<int64_t>(0, left)));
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
    if (woke == WAIT_TIMEOUT) continue;
    result = Result::kFailed;
    break;
  }
  if (waits_ != nullptr) waits_->Watching(false);
  return result;
}

}  // namespace winpc
