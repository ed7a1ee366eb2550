// The tty session's signals: what each one does while the screen is up,
// and the state the handlers share with the session.
// - SIGTERM, SIGHUP, SIGQUIT and every other signal whose default ends a
//   program (but SIGPROF and SIGTRAP, kept by profilers and debuggers): the
//   command groups kept in child_groups.h killed, the terminal and standard
//   error given back, what standard error kept shown, then death by that
//   signal.
// - SIGINT (Ctrl-C): counted and the session woken; the third one the
//   program has not answered by asking for a key, while no wait that Ctrl-C
//   ends is under way, ends it as Ctrl-Break does ("^C", 255).
// - SIGTSTP: the terminal given back, stopped; SIGCONT and SIGWINCH wake
//   the session to set it up again or read the new size.
// Each handler holds the other signals that come from outside while it
// runs, so that none finds another halfway through giving the terminal
// back. No handler chains to the one that was there before: the program
// owns its process, and before the handlers are installed nothing of ours
// has set one, so what was there is the default, whose action is what a
// death here ends with anyway.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <termios.h>

#include <string_view>

namespace vpc {

// What giving the terminal back takes, set before the handlers are
// installed: the terminal's descriptors, the modes it had and the bytes
// that undo the setup (at most kMostRestoreBytes).
inline constexpr size_t kMostRestoreBytes = 96;
void SetTerminalRestore(int in_fd, int out_fd, const termios& saved, std::string_view restore);

// Opens the wake pipe and installs every handler.
void InstallTerminalSignals();

// The screen is up: from now a signal gives the terminal back.
void MarkScreenUp();
bool ScreenUp();
// Async-signal-safe: the terminal back as it was, once.
void RestoreTerminal(int when);
// Async-signal-safe: ends the process by `sig` with its default action,
// the terminal given back; a command it feeds is killed first, before our
// end closes its input.
[[noreturn]] void DieBy(int sig);

// The read end of the pipe every handler writes to, -1 when there is none;
// and what is in it, read away.
int WakeFd();
void DrainWake();

// What the handlers saw: Ctrl-C presses not taken yet (Take* takes them).
int PendingBreaks();
int TakeBreaks();
bool PendingResizeOrResume();
bool TakeResized();
bool TakeResumed();
// The program asked for a key: Ctrl-C presses so far were not ignored.
void ForgetUnansweredBreaks();
// Whether a Ctrl-C is answered where it comes (a wait it ends, or the
// end, which has begun): then it never counts towards the hard stop.
void SetBreaksAnswered(bool answered);

// Signals that change the terminal wait while a frame is being written, so
// a frame is never cut by our own restore bytes.
inline constexpr int kTerminalSignals[] = {SIGTSTP, SIGTERM, SIGHUP,  SIGQUIT,
                                           SIGINT,  SIGCONT, SIGWINCH};
// While the end waits for the terminal's answer, only a stop, a resume and
// a resize wait; Ctrl-C and the signals that end a run come through.
inline constexpr int kSignalsThatWaitForTheEnd[] = {SIGTSTP, SIGCONT, SIGWINCH};

// Holds signals back for its lifetime (kTerminalSignals unless told).
class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld() : TerminalSignalsHeld(kTerminalSignals) {}
  template <size_t N>
  explicit TerminalSignalsHeld(const int (&signals)[N]) : TerminalSignalsHeld(signals, N) {}
  ~TerminalSignalsHeld();
  TerminalSignalsHeld(const TerminalSignalsHeld&) = delete;
  TerminalSignalsHeld& operator=(const TerminalSignalsHeld&) = delete;

 private:
  TerminalSignalsHeld(const int* signals, size_t count);
  sigset_t old_;
};

}  // namespace vpc
