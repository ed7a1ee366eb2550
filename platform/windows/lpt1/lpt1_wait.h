// Every wait of the printer device LPT1 on Windows, whatever it leads to:
// for a handle to be signalled (a write or a connect that finished, a
// command that ended), for no longer than a time without progress that
// every byte taken starts again, or a limit of its own; and never past a
// Ctrl-C, whose event ends a wait at once. A second without progress is
// told to the machine, which shows what the program waits for.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/machine/host.h"

namespace winpc {

constexpr int kNoLimit = -1;

class LptWait {
 public:
  enum class Result { kReady, kTimedOut, kBroken, kFailed };

  // timeout_s: the longest time without progress, 0 for ever. break_event:
  // signalled when a break may have come (null: none).
  LptWait(int timeout_s, HANDLE break_event) : timeout_s_(timeout_s), break_event_(break_event) {}

  // The machine's side of the waits: whether a break has come, that a wait
  // which one ends is under way, a send held and moving again. Null: none.
  void Use(vpc::Lpt1Waits* waits) { waits_ = waits; }

  int TimeoutSeconds() const { return timeout_s_; }
  // "not ready: nothing accepted for 30 s"
  std::string TimeoutReason() const;
  // Bytes were taken (or a send begins): the time without progress starts
  // again. The first wait starts it too.
  void Progress();
  // Until `handle` is signalled, at most limit_ms (kNoLimit: no limit), and
  // where `progress` says so, no longer than the time without progress.
  Result For(HANDLE handle, int limit_ms, bool progress, vpc::Holding what = vpc::Holding::kBytes);
  bool Broken() const { return waits_ != nullptr && waits_->Broken(); }
  // The last wait ended because the time without progress was up.
  bool TimedOut() const { return timed_out_; }

 private:
  int timeout_s_;
  HANDLE break_event_;
  vpc::Lpt1Waits* waits_ = nullptr;
  int64_t progress_ms_ = -1;  // the last progress; -1: none yet
  int64_t deadline_ms_ = -1;  // -1: none
  bool timed_out_ = false;
  bool stall_told_ = false;
};

}  // namespace winpc
