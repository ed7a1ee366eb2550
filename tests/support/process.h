// A test's child process: how it ended, and the wait for that end, which
// always has a deadline; a child still running at the deadline is killed,
// so that a test that goes wrong fails rather than hangs. And the end of a
// process that is not the test's child (one a program under test started).
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/clock.h"
#include "tests/support/temp_dir.h"

namespace tests {

// How a program ended.
struct Ending {
  bool ended = false;
  bool exited = false;  // by exit(); else by a signal
  int code = -1;        // exit code when exited
  int signal = 0;       // the signal otherwise
  int stopped = 0;      // the signal that stopped it, for a wait that reports stops
};

// The ending a waitpid() status describes.
inline Ending EndingOf(int status) {
  Ending e;
  if (WIFSTOPPED(status)) {
    e.stopped = WSTOPSIG(status);
    return e;
  }
  e.ended = true;
  e.exited = WIFEXITED(status);
  e.code = e.exited ? WEXITSTATUS(status) : -1;
  e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return e;
}

// Whether `pid` has ended (or stopped, when `report_stops`), without
// waiting; `ending` says how when it has.
inline bool Reaped(pid_t pid, Ending& ending, bool report_stops = false) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG | (report_stops ? WUNTRACED : 0)) != pid) return false;
  ending = EndingOf(status);
  return true;
}

// Kills `pid` and waits for it; for a child the test gives up on.
inline void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Waits up to timeout_ms for `pid` to end (or stop, when `report_stops`).
// A child still running then is killed and reaped, and the answer says it
// had not ended.
inline Ending WaitForExit(pid_t pid, int timeout_ms, bool report_stops = false) {
  Ending ending;
  for (const double end = NowMs() + timeout_ms; !Reaped(pid, ending, report_stops);) {
    if (NowMs() >= end) {
      KillAndReap(pid);
      return {};
    }
    usleep(2000);
  }
  return ending;
}

// Whether a process that is not the test's child has ended: gone, or a
// zombie left for whoever adopted it to reap.
inline bool Gone(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  return paren == std::string::npos || stat.compare(paren, 3, ") Z") == 0;
}

// Waits up to timeout_ms for Gone(pid).
inline bool WaitUntilGone(pid_t pid, int timeout_ms = kWaitMs) {
  for (const double end = NowMs() + timeout_ms; !Gone(pid); usleep(2000)) {
    if (NowMs() >= end) return Gone(pid);
  }
  return true;
}

}  // namespace tests
