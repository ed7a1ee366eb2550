// Every wait of the printer device LPT1, whatever it leads to: until it
// takes bytes (or a connect finishes), for no longer than a time without
// progress that every byte taken starts again; or, bounded by a limit of its
// own, until the printer closes its side or a command ends. None goes past a
// break of the virtual PC (Ctrl-C on the terminal, or SIGINT from kill),
// which ends a wait at once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine/host.h"  // Holding

namespace vpc {

// Where breaks come from: the virtual PC.
class BreakSource {
 public:
  // A descriptor that becomes readable when a break may have come; -1 when
  // there is none (a wait then looks again every few milliseconds).
  virtual int BreakFd() = 0;
  // Whether a break has come. Looks, never waits, and takes in whatever made
  // BreakFd readable.
  virtual bool Broken() = 0;
  // On while a wait that a break ends is under way.
  virtual void Watching(bool on) = 0;

 protected:
  ~BreakSource() = default;
};

// Told when a wait where the printer is to take bytes has gone a second
// without progress, so that the user learns what the program waits for, and
// when bytes are taken again (or a new send begins).
class StallListener {
 public:
  virtual void Stalled(Holding what) = 0;
  virtual void Moving() = 0;

 protected:
  ~StallListener() = default;
};

// How long a send goes without progress before the listener is told.
constexpr int kStallNoticeMs = 1000;

// kTimedOut: the time without progress is up (TimedOut() then says so), or
// a wait's own limit. kFailed: the wait itself failed (errno says why).
enum class WaitResult { kReady, kTimedOut, kBroken, kFailed };

constexpr int kNoLimit = -1;

class PortWait {
 public:
  // timeout_s: the longest time without progress, 0 for ever. breaks: may
  // be null, and then nothing cuts a wait short. stalls: may be null.
  PortWait(int timeout_s, BreakSource* breaks, StallListener* stalls = nullptr)
      : timeout_s_(timeout_s), breaks_(breaks), stalls_(stalls) {}

  int TimeoutSeconds() const { return timeout_s_; }
  // "not ready: nothing accepted for 30 s"
  std::string TimeoutReason() const;

  // Bytes were taken (or a send begins): the time without progress starts
  // again. The first wait starts it too.
  void Progress();
  // Until fd can take bytes; also the end of a non-blocking connect. An fd
  // in error or hung up is ready: the next write or getsockopt says why.
  WaitResult Writable(int fd, Holding what = Holding::kBytes);
  // About `ms` milliseconds, for a device that cannot say when it is ready.
  WaitResult Pause(int ms);
  // Until fd has something to read or is hung up, at most limit_ms
  // (kNoLimit: no limit); the time without progress does not count here.
  WaitResult Readable(int fd, int limit_ms);
  // Until the child `pid` has ended and is reaped, its wait status then in
  // `status`, at most limit_ms; the time without progress does not count.
  // kFailed when it is not our child.
  WaitResult ChildEnded(pid_t pid, int limit_ms, int& status);
  bool Broken() { return breaks_ != nullptr && breaks_->Broken(); }
  // On while a library waits in a way of its own that asks Broken as it
  // goes, so that Ctrl-C meanwhile is answered there.
  void Watching(bool on) {
    if (breaks_ != nullptr) breaks_->Watching(on);
  }
  // The last wait ended because the time without progress was up.
  bool TimedOut() const { return timed_out_; }

 private:
  // Until fd shows one of `events`, or, given a `ready`, until that says so
  // (asked first and at each wake-up of fd; it sets `failed` on an error).
  // `limit_ms` bounds it (kNoLimit: none); `progress` says whether the time
  // without progress counts too, and then the stall listener is told what
  // holds it.
  WaitResult Wait(int fd, short events, int limit_ms, bool progress, Holding what,
                  const std::function<bool(bool& failed)>& ready = nullptr);

  int timeout_s_;
  BreakSource* breaks_;
  StallListener* stalls_;
  int64_t progress_ms_ = -1;  // the last progress; -1: none yet
  int64_t deadline_ms_ = -1;  // -1: none
  bool timed_out_ = false;
  bool stall_told_ = false;  // the listener has been told of a stall since
};

}  // namespace vpc
