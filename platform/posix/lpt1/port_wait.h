// Every wait of the printer device LPT1 on POSIX, whatever it leads to: until
// it takes bytes (or a connect finishes), or until the printer closes its
// side or a command ends, by the machine's rules of an LPT1 wait
// (platform/machine/lpt1_wait.h). A break of the virtual PC (Ctrl-C on the
// terminal, or SIGINT from kill) wakes a wait through a descriptor.
#pragma once

#include <sys/types.h>

#include "platform/machine/host.h"  // Breaks, Stalls, Holding
#include "platform/machine/lpt1_wait.h"

namespace vpc {

// Where breaks come from: the virtual PC, and the descriptor that wakes a
// wait for one.
class BreakSource : public Breaks {
 public:
  // A descriptor that becomes readable when a break may have come; -1 when
  // there is none (a wait then looks again every few milliseconds). Broken
  // takes in whatever made it readable.
  virtual int BreakFd() = 0;

 protected:
  ~BreakSource() = default;
};

// The rules are the machine's (lpt1_wait.h); these are the waits on a
// descriptor, a pause and a child, by poll(2).
class PortWait : public Lpt1Wait {
 public:
  // timeout_s: the longest time without progress, 0 for ever. breaks: may
  // be null, and then nothing cuts a wait short. stalls: may be null.
  PortWait(int timeout_s, BreakSource* breaks, Stalls* stalls = nullptr);

  // Until fd can take bytes; also the end of a non-blocking connect. An fd
  // in error or hung up is ready: the next write or getsockopt says why.
  WaitResult Writable(int fd, Holding what = Holding::kBytes);
  // Until fd has something to read, as an answer the printer's connect
  // waits for (a name's lookup): counted and shown as Writable is.
  WaitResult Answer(int fd, Holding what = Holding::kConnect);
  // About `ms` milliseconds, for a device that cannot say when it is ready.
  WaitResult Pause(int ms);
  // Until fd has something to read or is hung up, at most limit_ms
  // (kNoLimit: no limit); the time without progress does not count here.
  WaitResult Readable(int fd, int limit_ms);
  // Until the child `pid` has ended and is reaped, its wait status then in
  // `status`, at most limit_ms; the time without progress does not count.
  // kFailed when it is not our child (errno says why).
  WaitResult ChildEnded(pid_t pid, int limit_ms, int& status);

 private:
  // Until fd shows one of `events` (fd -1: none), by the rules of `wait`.
  WaitResult Poll(int fd, short events, const WaitFor& wait, const Done& done = nullptr);

  BreakSource* breaks_;
};

}  // namespace vpc
