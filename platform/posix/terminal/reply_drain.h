// The end of a run, while the terminal is still raw: mouse reporting and
// the keyboard protocol off, and what the terminal sends until then
// dropped, so that no mouse report, no key report and no answer to our
// requests lands in the shell.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/posix/terminal/status_replies.h"
#include "platform/posix/terminal/terminal.h"

namespace vpc {

// Everything the terminal sent before its answer to a status request sent
// now was sent before it saw reporting switched off: reads up to that
// answer (and to the first request's, when it is still due), however slow
// the terminal, within the bounds `replies` sets and never past
// deadline_ms (on the monotonic clock; -1: no deadline of its own); a
// terminal that does not answer is read until its input has been quiet a
// moment. `off` is sent first. What is read goes through `input`, the
// decoder every read before went through (its answers reach `replies`
// through the session, its signal keys are raised); without one, through
// a decoder of the drain's own that only counts the answers, so that it is
// safe in a signal handler. With `pending_breaks` (the Ctrl-C presses so
// far, SIGINT held but while it sleeps), a press cuts the wait short.
// False when Ctrl-C came meanwhile.
bool DropInputUntilAnswered(int in_fd, int out_fd, std::string_view off, StatusReplies& replies,
                            int (*pending_breaks)(), int64_t deadline_ms = -1,
                            EndInput* input = nullptr);

}  // namespace vpc
