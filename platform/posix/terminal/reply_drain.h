// The end of a run, while the terminal is still raw: mouse reporting and
// the keyboard protocol off, and what the terminal sends until then
// dropped, so that no mouse report, no key report and no answer to our
// requests lands in the shell.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/terminal/status_replies.h"

namespace vpc {

// Everything the terminal sent before its answer to a status request sent
// now was sent before it saw reporting switched off: reads up to that
// answer (and to the first request's, when it is still due), however slow
// the terminal, within the bounds `replies` sets and never past
// deadline_ms (on the monotonic clock; -1: no deadline of its own); a
// terminal that does not answer is read until its input has been quiet a
// moment. `off` is sent first. With `pending_breaks` (the Ctrl-C presses
// so far, SIGINT held but while it sleeps), a press, or Ctrl-C as a key
// report (which `modes` name), cuts the wait short; without it, key
// reports are only dropped and it is safe in a signal handler. With
// `typed`, the plain keys read meanwhile (characters, control bytes, as
// they were typed) are appended to it, for the shell. False when Ctrl-C
// came meanwhile.
bool DropInputUntilAnswered(int in_fd, int out_fd, std::string_view off, const termios& modes,
                            StatusReplies& replies, int (*pending_breaks)(),
                            int64_t deadline_ms = -1, std::string* typed = nullptr);

}  // namespace vpc
