// The terminal the virtual PC runs in: found and checked before anything is
// sent, put into the modes the PC needs (no echo, no line editing, Ctrl-C
// and Ctrl-Z still signals, flow control off; alternate screen; mouse
// reporting, any motion, SGR encoding, when asked), and given back on every
// way out: a normal end, SIGTERM, SIGHUP, SIGQUIT, a fatal signal (any
// other that ends a program too, SIGUSR1 or SIGALRM, say), or a
// third Ctrl-C while the program neither reads the keyboard nor waits in a
// way that Ctrl-C ends (which ends it as Ctrl-Break does: "^C", 255). Ctrl-Z
// stops with the terminal given back and sets it up again on resume. A
// death by a signal or a hard stop kills first the process groups kept in
// child_groups.h (a command fed the printer's bytes). While the screen is
// up, what goes to standard error (when that is the terminal) is kept and
// shown afterwards.
//
// With mouse reporting, the end waits until the terminal has answered a
// status request, so that no mouse report, and no answer, is left for the
// shell; how long it may take is learnt from a request sent at the start.
// A terminal that never answers is not asked again. Ctrl-C during that
// wait ends the run at once with "^C" and 255.
#pragma once

#include <termios.h>

#include <string>

#include "platform/posix/terminal/status_replies.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/terminal_caps.h"

namespace vpc {

class TtySession : public Terminal {
 public:
  // Finds the terminal (standard input and output, else /dev/tty) and checks
  // that it can be drawn on; one on standard input and output while the
  // program has no controlling terminal (run from setsid) is taken as it,
  // or refused when another session has it. False, with the reason in
  // plain words, when not.
  bool Open(std::string& why);
  const TerminalCaps& Caps() const { return caps_; }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // Takes the terminal over. `program` names the notices shown at the end.
  void Start(const std::string& program, bool mouse);

  // Terminal
  void Write(const std::string& bytes) override;
  TerminalEvents Wait(int timeout_ms, std::string* input) override;
  void KeyboardAsked() override;
  int EventFd() override;
  void WatchBreaks(bool on) override;
  int64_t NowMs() override;
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override;

 private:
  void ReadSize();
  // Our modes and the setup bytes sent: the screen up.
  void SetUp();

  TerminalCaps caps_;
  std::string program_;
  int in_fd_ = -1, out_fd_ = -1;
  termios saved_modes_{};
  termios our_modes_{};
  std::string setup_bytes_;
  StatusReplies replies_;  // asked at start only with mouse reporting
  int rows_ = 24, cols_ = 80;
  bool mouse_ = false;
};

// Ignores SIGPIPE, so a closed pipe is an error to handle, not an end.
void IgnoreBrokenPipes();

// Opens /dev/null on any of standard input, output and error that is
// closed, so that none is handed out to the terminal or a pipe of ours and
// written to as standard output or error. Before anything else is opened.
void TakeStandardDescriptors();

// Why /dev/tty could not be opened, from the errno of the open: in words
// that follow "standard input and output are not a terminal, and ".
std::string TtyOpenFailure(int open_errno);

}  // namespace vpc
