// Waiting on a printer's connection: until it takes bytes (or a connect
// finishes), for no longer than a time without progress that every byte
// taken starts again, and never past a break of the virtual PC (Ctrl-C on
// the terminal, or SIGINT from kill), which ends a wait at once.
#pragma once

#include <cstdint>
#include <string>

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

enum class WaitResult { kReady, kTimedOut, kBroken };

class PortWait {
 public:
  // timeout_s: the longest time without progress, 0 for ever. breaks: may
  // be null, and then nothing cuts a wait short.
  PortWait(int timeout_s, BreakSource* breaks) : timeout_s_(timeout_s), breaks_(breaks) {}

  int TimeoutSeconds() const { return timeout_s_; }
  // "not ready: nothing accepted for 30 s"
  std::string TimeoutReason() const;

  // Bytes were taken (or a send begins): the time without progress starts
  // again. The first wait starts it too.
  void Progress();
  // Until fd can take bytes; also the end of a non-blocking connect. An fd
  // in error or hung up is ready: the next write or getsockopt says why.
  WaitResult Writable(int fd);
  // About `ms` milliseconds, for a device that cannot say when it is ready.
  WaitResult Pause(int ms);
  bool Broken() { return breaks_ != nullptr && breaks_->Broken(); }
  // The last wait ended because the time without progress was up.
  bool TimedOut() const { return timed_out_; }

 private:
  WaitResult Wait(int fd, int pause_ms);

  int timeout_s_;
  BreakSource* breaks_;
  int64_t deadline_ms_ = -1;  // -1: none
  bool timed_out_ = false;
};

}  // namespace vpc
