// The end of a test's child process, waited for with a bound.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/clock.h"

namespace termtest {

// Waits up to timeout_ms for the child `pid` to end and reaps it, its wait
// status in `status`. One still running then is killed and reaped: false
// says so (and also that `pid` is no child of ours).
inline bool ReapWithin(pid_t pid, int timeout_ms, int& status) {
  const double end = NowMs() + timeout_ms;
  for (;;) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return true;
    if (got < 0) return false;
    if (NowMs() >= end) break;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

}  // namespace termtest
