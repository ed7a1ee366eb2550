// The tty session's signals: what each one does while the screen is up,
// and the state the handlers share with the session.
// - SIGTERM, SIGHUP, SIGQUIT and every other signal whose default ends a
//   program (but SIGPROF and SIGTRAP, kept by profilers and debuggers, and
//   SIGXFSZ, ignored: see IgnoreWriteSignals in tty_session.h): the
//   command groups kept in child_groups.h killed, the terminal and standard
//   error given back, what standard error kept shown, then death by that
//   signal.
// - SIGINT (Ctrl-C): counted and the session woken; the third one the
//   program has not answered by asking for a key, while no wait that Ctrl-C
//   ends is under way, ends it as Ctrl-Break does ("^C", 255).
// - SIGTSTP: the terminal given back, stopped; SIGCONT and SIGWINCH wake
//   the session to set it up again or read the new size.
// A death waits on the terminal less than a second in all (for the answer
// to a status request still due, then to write): one that does not read
// (a frozen emulator, a stalled link) does not keep the program alive, and
// what it does not take is dropped; the modes go back all the same.
// Frames wait for a slow terminal for as long as it takes, but never with
// these signals held. Each handler holds the other signals that come from
// outside while it runs, so that none finds another halfway through giving
// the terminal back. No handler chains to the one that was there before:
// the program owns its process, and before the handlers are installed
// nothing of ours has set one, so what was there is the default, whose
// action is what a death here ends with anyway.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <termios.h>

#include <cstdint>
#include <string_view>

#include "platform/posix/terminal/status_replies.h"

namespace vpc {

// What giving the terminal back takes, set before the handlers are
// installed: the terminal's descriptors, the modes it had, the bytes that
// undo the setup (at most kMostRestoreBytes), and the requests asked of
// the terminal (null when none are), whose answers a death waits for a
// moment, as a normal end does.
inline constexpr size_t kMostRestoreBytes = 96;
void SetTerminalRestore(int in_fd, int out_fd, const termios& saved, std::string_view restore,
                        StatusReplies* replies);

// Opens the wake pipe and installs every handler.
void InstallTerminalSignals();

// The screen is up: from now a signal gives the terminal back.
void MarkScreenUp();
bool ScreenUp();
// Async-signal-safe: the terminal back as it was, when it is up. With a
// deadline (on the monotonic clock), what the terminal has not taken by
// then is dropped; without one, the wait can still be cut short by a
// signal that ends the run.
void RestoreTerminal(int when, int64_t deadline_ms = -1);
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
// Whether a Ctrl-C is answered where it comes (a wait it ends): then it
// never counts towards the hard stop.
void SetBreaksAnswered(bool answered);
// The end has shown "^C": a hard stop after it does not show it again.
void BreakShown();

// For its lifetime, holds back the signals that change the terminal and
// then let the program go on (a stop, a resume, a resize), so that they
// never cut a frame, the setup or the end's restore. Ctrl-C and the
// signals that end a run come through at any moment, also while a write
// waits for a terminal that does not read: their restore begins by ending
// any escape sequence a frame was cut in.
class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld();
  ~TerminalSignalsHeld();
  TerminalSignalsHeld(const TerminalSignalsHeld&) = delete;
  TerminalSignalsHeld& operator=(const TerminalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace vpc
