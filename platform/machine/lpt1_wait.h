// The rules of every wait of the printer device LPT1, on every host: a wait
// for the printer to take bytes (or a connect to finish) lasts no longer than
// the LPT1 timeout without progress, which every byte taken starts again; a
// wait for a printer to close its side or a command to end has a limit of
// its own; none goes past a break, which ends a wait at once. A wait for
// bytes that has gone a second without progress is told, so that the screen
// says what holds it, until bytes are taken again.
//
// A host supplies the clock and its one wait: on the thing waited on, or a
// break, for at most so many milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine/host.h"  // Breaks, Stalls, Holding, Fault

namespace vpc {

// How long a send goes without progress before it is told as held.
inline constexpr int kStallNoticeMs = 1000;

inline constexpr int kNoLimit = -1;

// kTimedOut: the time without progress is up (TimedOut() then says so), or
// a wait's own limit. kFailed: the wait itself failed.
enum class WaitResult { kReady, kTimedOut, kBroken, kFailed };

// What the host's one wait saw: the thing waited on is ready (or in error,
// for the next call to say), the wait failed, or nothing yet (the time is
// up, a break may have come, a signal came): the rules look again.
enum class Woke { kReady, kFailed, kAgain };

// What one wait is for.
struct WaitFor {
  int limit_ms = kNoLimit;  // a limit of its own
  // The time without progress counts, and a stall is told as held by `what`.
  bool progress = true;
  Holding what = Holding::kBytes;
  // A pause: its limit reached is the wait done, not timed out.
  bool pause = false;
};

class Lpt1Wait {
 public:
  using Clock = std::function<int64_t()>;
  // The host's one wait: at most `ms` milliseconds (-1: no limit).
  using Once = std::function<Woke(int64_t ms)>;
  // Whether what is waited for is done, asked first and after each wake;
  // sets `failed` when asking failed.
  using Done = std::function<bool(bool& failed)>;

  // timeout_s: the longest time without progress, 0 for ever. `now_ms`: the
  // host's monotonic clock. breaks and stalls may be null: nothing then cuts
  // a wait short, or is told of a stall.
  Lpt1Wait(int timeout_s, Clock now_ms, Breaks* breaks = nullptr, Stalls* stalls = nullptr)
      : timeout_s_(timeout_s), now_ms_(std::move(now_ms)), breaks_(breaks), stalls_(stalls) {}

  // Where breaks come from and stalls go, from now on.
  void Use(Breaks* breaks, Stalls* stalls) {
    breaks_ = breaks;
    stalls_ = stalls;
  }

  int TimeoutSeconds() const { return timeout_s_; }
  // "not ready: nothing accepted for 30 s"
  std::string TimeoutReason() const;
  // Not ready (152), in those words.
  Fault TimeoutFault() const;

  // Bytes were taken (or a send begins): the time without progress starts
  // again. The first wait that counts it starts it too.
  void Progress();
  bool Broken() { return breaks_ != nullptr && breaks_->Broken(); }
  // On while a wait that a break ends is under way (also one a library does
  // in a way of its own, asking Broken as it goes).
  void Watching(bool on) {
    if (breaks_ != nullptr) breaks_->Watching(on);
  }
  // The last wait ended because the time without progress was up.
  bool TimedOut() const { return timed_out_; }

  // One wait by these rules, through the host's `once`.
  WaitResult Wait(const WaitFor& wait, const Once& once, const Done& done = nullptr);

 private:
  int64_t Now() const { return now_ms_(); }
  // Tells the stall listener once the time without progress has passed the
  // notice; how long until it is due (-1: not to be told).
  int64_t StallIn(const WaitFor& wait, int64_t now);

  int timeout_s_;
  Clock now_ms_;
  Breaks* breaks_;
  Stalls* stalls_;
  int64_t progress_ms_ = -1;  // the last progress; -1: none yet
  int64_t deadline_ms_ = -1;  // -1: none
  bool timed_out_ = false;
  bool stall_told_ = false;  // told of a stall since the last progress
};

}  // namespace vpc
