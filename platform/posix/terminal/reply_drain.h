// The end of a run, while the terminal is still raw: mouse reporting and
// the keyboard protocol off, and what the terminal sends until then
// dropped, so that no mouse report, no key report and no answer to our
// requests lands in the shell.
#pragma once

#include <termios.h>

#include <string_view>

#include "platform/posix/terminal/status_replies.h"

namespace vpc {

// Everything the terminal sent before its answer to a status request sent
// now was sent before it saw reporting switched off: reads up to that
// answer (and to the first request's, when it is still due), however slow
// the terminal, within the bounds `replies` sets; a terminal that does not
// answer is read until its input has been quiet a moment. Ctrl-C (the tty
// signals' count, or Ctrl-C as a key report, which `modes` name) cuts the
// wait short. `off` is sent first. False when Ctrl-C came meanwhile.
bool DropInputUntilAnswered(int in_fd, int out_fd, std::string_view off, const termios& modes,
                            StatusReplies& replies);

}  // namespace vpc
