#include "platform/posix/terminal/tty_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/posix/process/child_groups.h"
#include "platform/posix/process/death_signals.h"
#include "platform/posix/process/held_job.h"
#include "platform/posix/process/monotonic_clock.h"
#include "platform/posix/terminal/reply_drain.h"
#include "platform/posix/terminal/standard_output.h"
#include "platform/posix/terminal/stderr_capture.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// Set before any handler is installed; the handlers only read these.
int in_fd = -1;
int out_fd = -1;
termios saved_modes;
char restore_bytes[kMostRestoreBytes];
size_t restore_size = 0;
int wake_pipe[2] = {-1, -1};
StatusReplies* replies = nullptr;  // with mouse reporting only

std::atomic<bool> screen_up{false};
std::atomic<int> breaks{0};
std::atomic<int> unanswered_breaks{0};
std::atomic<bool> breaks_answered{false};
std::atomic<bool> break_shown{false};
std::atomic<bool> resized{false};
std::atomic<bool> resumed{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Ctrl-C presses the program has not answered by asking for a key; at this
// many it is taken to be stuck and is ended here, as Ctrl-Break ends it.
constexpr int kBreaksBeforeHardStop = 3;
// How long a death may write to a terminal (the restore, "^C", what
// standard error kept) that does not read: then what is left is dropped.
constexpr int64_t kDyingMs = 400;
// How long a death may wait for the terminal's answer to a status request.
constexpr int64_t kDyingDrainMs = 500;
// How long a death may take to send a held print job's cancel (its answer
// is read within the write's time): the three stay under a second.
constexpr int64_t kHeldJobSendMs = 100;

// The signals that come from outside at any moment, held while a handler
// runs. Faults (SIGSEGV and the like) are not held: one inside a handler
// must still reach its own handler.
constexpr int kOutsideSignals[] = {SIGTERM,  SIGHUP,  SIGQUIT, SIGINT,  SIGTSTP, SIGCONT,
                                   SIGWINCH, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM};

void Wake() {
  char c = 0;
  ssize_t ignored = write(wake_pipe[1], &c, 1);  // a full pipe already wakes
  (void)ignored;
}

void SetHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  if (handler != SIG_DFL) {
    for (int held : kOutsideSignals) sigaddset(&sa.sa_mask, held);
  }
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void SetMask(int how, int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(how, &set, nullptr);
}

// `sig` taken by its default action, here and now (from inside its own
// handler, where it is held).
void RaiseByDefault(int sig) {
  SetHandler(sig, SIG_DFL, 0);
  SetMask(SIG_UNBLOCK, sig);
  raise(sig);
}

// A death while the terminal may still send (a request's answer due, mouse
// or key reports): what it sends is read away first, as at a normal end,
// within a short bound, so that none of it is left for the shell. The
// restore goes first, as what switches the reports off (and again after,
// with the modes: it undoes the same however often it comes). Then the
// moment until which the death may write.
int64_t DrainBeforeDying() {
  if (replies && screen_up) {
    DropInputUntilAnswered(in_fd, out_fd, std::string_view(restore_bytes, restore_size), *replies,
                           nullptr, MonotonicMs() + kDyingDrainMs);
  }
  return MonotonicMs() + kDyingMs;
}

void OnFatal(int sig) { DieBy(sig); }

// Ends a program that does not look for Ctrl-C the way one that does ends:
// terminal given back, "^C", 255. What it meant to show at its end is lost.
[[noreturn]] void HardStop() {
  KillChildGroups();
  SendHeldJobCancel(MonotonicMs() + kHeldJobSendMs);
  const int64_t deadline = DrainBeforeDying();
  RestoreTerminal(TCSANOW, deadline);
  PutBackStderr();
  if (!break_shown) WriteStandardOutput(kBreakEcho, sizeof kBreakEcho - 1, deadline);
  ShowKeptStderr(deadline);
  SayHeldJobLeft(STDERR_FILENO, deadline);
  _exit(kBreakExitCode);
}

void OnInterrupt(int) {
  int saved_errno = errno;
  breaks.fetch_add(1);
  bool stuck = unanswered_breaks.fetch_add(1) + 1 >= kBreaksBeforeHardStop;
  if (stuck && !breaks_answered) HardStop();
  Wake();
  errno = saved_errno;
}

void OnResize(int) {
  int saved_errno = errno;
  resized = true;
  Wake();
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  resumed = true;
  Wake();
  errno = saved_errno;
}

// Ctrl-Z: the terminal back, stop as the default would; on resume the main
// loop sets it up again and redraws.
void OnStop(int) {
  int saved_errno = errno;
  RestoreTerminal(TCSANOW, MonotonicMs() + kDyingMs);
  RaiseByDefault(SIGTSTP);
  // Continued.
  SetMask(SIG_BLOCK, SIGTSTP);  // as it was in this handler
  SetHandler(SIGTSTP, OnStop, SA_RESTART);
  resumed = true;
  Wake();
  errno = saved_errno;
}

}  // namespace

// Set again while the handlers are installed (the keyboard protocol comes
// and goes): no handler finds it half-written.
void SetTerminalRestore(int in, int out, const termios& saved, std::string_view restore,
                        StatusReplies* asked) {
  sigset_t outside, old;
  sigemptyset(&outside);
  for (int sig : kOutsideSignals) sigaddset(&outside, sig);
  sigprocmask(SIG_BLOCK, &outside, &old);
  replies = asked;
  in_fd = in;
  out_fd = out;
  saved_modes = saved;
  restore_size = restore.size() <= sizeof restore_bytes ? restore.size() : 0;
  std::memcpy(restore_bytes, restore.data(), restore_size);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void InstallTerminalSignals() {
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  for (int sig : kDeathSignals)
    SetHandler(sig, OnFatal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  SetHandler(SIGINT, OnInterrupt, SA_RESTART);
  SetHandler(SIGWINCH, OnResize, SA_RESTART);
  SetHandler(SIGCONT, OnContinue, SA_RESTART);
  SetHandler(SIGTSTP, OnStop, SA_RESTART);
}

void MarkScreenUp() { screen_up = true; }
bool ScreenUp() { return screen_up; }

// The screen counts as up until the restore is done: a signal that ends the
// run during the restore at the end gives the terminal back itself (the
// bytes undo the setup however often they come).
void RestoreTerminal(int when, int64_t deadline_ms) {
  if (!screen_up) return;
  if (!WriteWithin(out_fd, restore_bytes, restore_size, deadline_ms)) {
    when = TCSANOW;  // the terminal does not read: nothing to wait for
  }
  tcsetattr(in_fd, when, &saved_modes);
  screen_up = false;
}

// A held print job's cancel goes first, so that the scheduler answers it
// while the terminal is given back.
void DieBy(int sig) {
  KillChildGroups();
  SendHeldJobCancel(MonotonicMs() + kHeldJobSendMs);
  const int64_t deadline = DrainBeforeDying();
  RestoreTerminal(TCSANOW, deadline);
  PutBackStderr();
  ShowKeptStderr(deadline);
  SayHeldJobLeft(STDERR_FILENO, deadline);
  RaiseByDefault(sig);
  _exit(128 + sig);  // a signal whose default is to go on: end anyway
}

int WakeFd() { return wake_pipe[0]; }

void DrainWake() {
  char buf[64];
  while (read(wake_pipe[0], buf, sizeof buf) > 0) {
  }
}

int PendingBreaks() { return breaks.load(); }
int TakeBreaks() { return breaks.exchange(0); }
bool PendingResizeOrResume() { return resized || resumed; }
bool TakeResized() { return resized.exchange(false); }
bool TakeResumed() { return resumed.exchange(false); }
void ForgetUnansweredBreaks() { unanswered_breaks = 0; }
void SetBreaksAnswered(bool answered) { breaks_answered = answered; }
void BreakShown() { break_shown = true; }

TerminalSignalsHeld::TerminalSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &old_);
}

TerminalSignalsHeld::~TerminalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace vpc
