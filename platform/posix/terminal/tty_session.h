// The terminal the virtual PC runs in: found and checked before anything is
// sent, put into the modes the PC needs (no echo, no line editing, Ctrl-C
// and Ctrl-Z still signals, flow control off; alternate screen; mouse
// reporting, any motion, SGR encoding, when asked; the keyboard protocol's
// "disambiguate" level where the terminal speaks it), and given back on
// every way out, cleared in the terminal's own colours: a normal end,
// SIGTERM, SIGHUP, SIGQUIT, a fatal signal (any other that ends a program
// too, SIGUSR1 or SIGALRM, say), or a third Ctrl-C while the program
// neither reads the keyboard nor waits in a way that Ctrl-C ends (which
// ends it as Ctrl-Break does: "^C", 255). Ctrl-Z stops with the terminal
// given back and sets it up again on resume. A death by a signal or a hard
// stop kills first the process groups kept in child_groups.h (a command
// fed the printer's bytes). While the screen is up, what goes to standard
// error (when that is the terminal) is kept and shown afterwards.
//
// At the start the terminal is asked whether it speaks the keyboard
// protocol, and for its device attributes (which every terminal answers).
// Where it speaks the protocol, Esc comes as a key report, with no lone-Esc
// wait; Ctrl-C, Ctrl-\ and Ctrl-Z come as key reports too, and the session
// raises the signal the tty would have. The protocol is popped while a wait
// that Ctrl-C ends is under way, so that Ctrl-C is a signal there.
//
// The end waits, while something may still come (mouse reports, key
// reports, an answer due), until the terminal has answered a device
// attributes request, so that nothing of ours is left for the shell; how
// long it may take is learnt from the request sent at the start. What the
// user typed that the program never read (keys after the Esc that ended
// it) goes back to the terminal's input for the shell, where the kernel
// allows it (TIOCSTI). A terminal that
// never answers is not asked again. Ctrl-C during that wait ends the run at
// once with "^C" and 255.
#pragma once

#include <termios.h>

#include <string>

#include "platform/posix/terminal/input_sources.h"
#include "platform/posix/terminal/status_replies.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/terminal_caps.h"

namespace vpc {

class TtySession : public Terminal {
 public:
  // Finds the terminal (standard input and output, else /dev/tty) and checks
  // that it can be drawn on; one on standard input and output while the
  // program has no controlling terminal (run from setsid) is taken as it,
  // or refused when another session has it. Refused too while another
  // program of ours holds it (terminal_lock.h), before anything is asked of
  // it. False, with the reason in plain words, when not.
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
  AnswerDue AnswerDueNow() override { return {replies_.DueUntil(), replies_.RestWaitMs()}; }
  void Answered(Answer answer, int64_t now_ms) override;
  void SignalKey(int sig) override;
  SignalKeys SignalKeysNow() override;
  void SetEndInput(EndInput* input) override { end_input_ = input; }
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override;

 private:
  void ReadSize();
  // Our modes and the setup bytes sent: the screen up.
  void SetUp();
  // The bytes that undo the setup as it stands, and what a resume sends.
  void SetRestoreAndSetup();
  // The keyboard protocol pushed (on) or popped, once the terminal has
  // said it speaks it.
  void KeyboardProtocol(bool on);
  // The terminal is ready: what it sent goes to the wait's `reading_`.
  void ReadTerminal(short revents);

  TerminalCaps caps_;
  std::string program_;
  int in_fd_ = -1, out_fd_ = -1;
  termios saved_modes_{};
  termios our_modes_{};
  std::string setup_bytes_;
  // What was typed that the program never read goes back to the shell at
  // the end, at most a line's worth (the tty's own line limit).
  static constexpr size_t kMostGivenBack = 4095;
  EndInput* end_input_ = nullptr;
  InputSources sources_;
  std::string* reading_ = nullptr;  // during a Wait that reads the terminal
  StatusReplies replies_;
  int rows_ = 24, cols_ = 80;
  bool mouse_ = false;
  bool keyboard_ = false;     // the terminal speaks the keyboard protocol
  bool keyboard_on_ = false;  // our level pushed now
  bool watching_ = false;     // in a wait that Ctrl-C ends: the protocol popped
};

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe (EPIPE) and a file at
// the file-size limit (EFBIG) are errors to handle, not an end.
void IgnoreWriteSignals();

// Opens /dev/null on any of standard input, output and error that is
// closed, so that none is handed out to the terminal or a pipe of ours and
// written to as standard output or error. Before anything else is opened.
void TakeStandardDescriptors();

// Why /dev/tty could not be opened, from the errno of the open: in words
// that follow "standard input and output are not a terminal, and ".
std::string TtyOpenFailure(int open_errno);

}  // namespace vpc
