#include "platform/windows/lpt1/lpt1_wait.h"

#include <algorithm>

namespace winpc {
namespace {

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

// After a wake by the break event that brought no break: the event stays
// set for the machine to take in, so the handle alone is waited on this
// long, that a press already answered does not spin the wait.
constexpr DWORD kAfterAnsweredPressMs = 10;

}  // namespace

LptWait::LptWait(int timeout_s, HANDLE break_event)
    : Lpt1Wait(timeout_s, NowMs), break_event_(break_event) {}

WaitResult LptWait::For(HANDLE handle, const WaitFor& wait) {
  return Wait(wait, [&](int64_t ms) {
    HANDLE handles[2] = {handle, break_event_};
    const DWORD count = break_event_ != nullptr ? 2 : 1;
    const DWORD woke = WaitForMultipleObjects(
        count, handles, FALSE, ms < 0 ? INFINITE : static_cast<DWORD>(std::max<int64_t>(0, ms)));
    if (woke == WAIT_OBJECT_0) return vpc::Woke::kReady;
    if (woke == WAIT_OBJECT_0 + 1) {
      if (Broken()) return vpc::Woke::kAgain;  // the rules answer it
      if (WaitForSingleObject(handle, kAfterAnsweredPressMs) == WAIT_OBJECT_0) {
        return vpc::Woke::kReady;
      }
      return vpc::Woke::kAgain;
    }
    return woke == WAIT_TIMEOUT ? vpc::Woke::kAgain : vpc::Woke::kFailed;
  });
}

}  // namespace winpc
