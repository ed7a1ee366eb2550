#include "platform/posix/terminal/reply_drain.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/posix/terminal/escapes.h"
#include "platform/posix/terminal/monotonic_clock.h"
#include "platform/posix/terminal/signal_keys.h"
#include "platform/posix/terminal/tty_signals.h"
#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// A terminal that does not answer: what is on its way at the end is
// dropped once the input has been quiet a moment, within a short bound.
constexpr int64_t kQuietMs = 50;
constexpr int64_t kMostQuietWaitMs = 150;
// After a Ctrl-C in the wait at the end: how much longer an answer may take
// (the run still ends within 100 ms of the press).
constexpr int64_t kBreakGraceMs = 60;

}  // namespace

bool DropInputUntilAnswered(int in_fd, int out_fd, std::string_view off, const termios& modes,
                            StatusReplies& replies) {
  const int64_t start = MonotonicMs();
  const bool answers = replies.Answers(start);
  WriteAll(out_fd, off.data(), off.size());
  if (answers) {
    WriteAll(out_fd, ansi::kStatusRequest.data(), ansi::kStatusRequest.size());
    replies.Asked(start);
  }
  bool interrupted = false;
  int64_t grace_until = 0;
  std::string bytes;
  const int wake_fd = WakeFd();
  for (;;) {
    int64_t now = MonotonicMs();
    if (!interrupted && PendingBreaks() > 0) {
      // Ctrl-C ends the run now, but an answer already on its way still
      // has a moment to arrive: a fast terminal's is not left for the shell.
      interrupted = true;
      grace_until = now + kBreakGraceMs;
    }
    int64_t until =
        answers ? replies.Deadline(start) : std::min(start + kMostQuietWaitMs, now + kQuietMs);
    if (interrupted) until = std::min(until, grace_until);
    if ((answers && replies.Due() == 0) || now >= until) break;
    pollfd fds[2] = {{in_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    int n = poll(fds, wake_fd >= 0 ? 2 : 1, static_cast<int>(until - now));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (fds[1].revents & POLLIN) DrainWake();
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[512];
    ssize_t got = read(in_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    // Nothing, and no hang-up: a Ctrl-C took away what poll saw.
    if (got == 0 && !(fds[0].revents & (POLLHUP | POLLERR))) continue;
    if (got <= 0) break;
    bytes.assign(buf, static_cast<size_t>(got));
    replies.Take(bytes, MonotonicMs());
    // Keys typed before the terminal saw the protocol popped.
    for (char sig : TakeSignalKeys(bytes, modes)) kill(0, sig);
  }
  tcflush(in_fd, TCIFLUSH);
  return !interrupted && PendingBreaks() == 0;
}

}  // namespace vpc
