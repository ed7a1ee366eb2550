#include "platform/posix/terminal/tty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "platform/posix/terminal/child_groups.h"
#include "platform/posix/terminal/escapes.h"
#include "platform/posix/terminal/monotonic_clock.h"
#include "platform/posix/terminal/standard_output.h"
#include "platform/posix/terminal/status_replies.h"
#include "platform/posix/terminal/stderr_capture.h"
#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// What the signal handlers need lives here, set up before any of them is
// installed; they only read it, write() and tcsetattr().
int in_fd = -1;
int out_fd = -1;
termios saved_modes;
termios our_modes;
char setup_bytes[64];
size_t setup_size = 0;
char restore_bytes[96];
size_t restore_size = 0;
int wake_pipe[2] = {-1, -1};

std::atomic<bool> screen_up{false};
std::atomic<int> breaks{0};
std::atomic<int> unanswered_breaks{0};
// A Ctrl-C is answered where it comes: by a wait that Ctrl-C ends (a send
// to the printer), or by End, which has begun. It never counts as stuck.
std::atomic<bool> breaks_answered{false};
std::atomic<bool> resized{false};
std::atomic<bool> resumed{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Every signal whose default ends the program, but SIGPROF and SIGTRAP,
// which profilers and debuggers keep for themselves.
constexpr int kSignalsToRestoreOn[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,
                                       SIGFPE,  SIGILL,  SIGABRT, SIGUSR1,   SIGUSR2,
                                       SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGSYS};
// Ctrl-C presses the program has not answered by asking for a key; at this
// many it is taken to be stuck and is ended here, as Ctrl-Break ends it.
constexpr int kBreaksBeforeHardStop = 3;

// The escape sequences. Frames are written with the signals that restore
// held back, so the restore never lands inside one.

void Wake() {
  char c = 0;
  ssize_t ignored = write(wake_pipe[1], &c, 1);  // a full pipe already wakes
  (void)ignored;
}

// Async-signal-safe: the terminal back as it was, once.
void RestoreTerminal(int when) {
  if (!screen_up.exchange(false)) return;
  WriteAll(out_fd, restore_bytes, restore_size);
  tcsetattr(in_fd, when, &saved_modes);
}

// The signals that come from outside at any moment. Each handler holds them
// off while it runs, so that one handler never finds another halfway through
// giving the terminal back. Faults (SIGSEGV and the like) are not held: one
// inside a handler must still reach its own handler.
constexpr int kOutsideSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGINT,  SIGTSTP, SIGCONT,  SIGWINCH,
                                   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM};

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

// Ends the process by `sig` with its default action, terminal given back;
// a command it feeds is killed first, before our end closes its input.
void DieBy(int sig) {
  KillChildGroups();
  RestoreTerminal(TCSANOW);
  PutBackStderr();
  ShowKeptStderr();
  SetHandler(sig, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is to go on: end anyway
}

void OnFatal(int sig) { DieBy(sig); }

// Ends a program that does not look for Ctrl-C the way one that does ends:
// terminal given back, "^C", 255. What it meant to show at its end is lost.
[[noreturn]] void HardStop() {
  KillChildGroups();
  RestoreTerminal(TCSANOW);
  PutBackStderr();
  WriteStandardOutput(kBreakEcho, sizeof kBreakEcho - 1);
  ShowKeptStderr();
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
  RestoreTerminal(TCSANOW);
  SetHandler(SIGTSTP, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued.
  sigprocmask(SIG_BLOCK, &set, nullptr);  // as it was in this handler
  SetHandler(SIGTSTP, OnStop, SA_RESTART);
  resumed = true;
  Wake();
  errno = saved_errno;
}

// Signals that change the terminal wait while a frame is being written, so
// a frame is never cut by our own restore bytes.
constexpr int kTerminalSignals[] = {SIGTSTP, SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGCONT, SIGWINCH};
// While the end waits for the terminal's answer, only a stop, a resume and
// a resize wait; Ctrl-C and the signals that end a run come through.
constexpr int kSignalsThatWaitForTheEnd[] = {SIGTSTP, SIGCONT, SIGWINCH};

class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld() : TerminalSignalsHeld(kTerminalSignals) {}
  template <size_t N>
  explicit TerminalSignalsHeld(const int (&signals)[N]) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : signals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~TerminalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void Append(char* buf, size_t& size, size_t capacity, std::string_view text) {
  size_t n = text.size();
  if (size + n <= capacity) {
    std::memcpy(buf + size, text.data(), n);
    size += n;
  }
}

// Our modes: no echo, no line editing, no input translation or flow
// control, output as we send it; Ctrl-C and Ctrl-Z stay signals.
termios RawModes(const termios& from) {
  termios t = from;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

void SetUp() {
  tcsetattr(in_fd, TCSANOW, &our_modes);
  WriteAll(out_fd, setup_bytes, setup_size);
  screen_up = true;
}

// A terminal that does not answer: what is on its way at the end is
// dropped once the input has been quiet a moment, within a short bound.
constexpr int64_t kQuietMs = 50;
constexpr int64_t kMostQuietWaitMs = 150;
// After a Ctrl-C in the wait at the end: how much longer an answer may take
// (the run still ends within 100 ms of the press).
constexpr int64_t kBreakGraceMs = 60;

StatusReplies replies;  // asked at start only with mouse reporting

// At the end, while the terminal is still raw: mouse reporting off, and
// what the terminal sends until then dropped, so that no mouse report and
// no answer to our requests lands in the shell. Everything the terminal
// sent before its answer to a status request sent now was sent before it
// saw reporting switched off: read up to that answer (and to the first
// request's, when it is still due), however slow the terminal, within the
// bounds StatusReplies sets. False when Ctrl-C came meanwhile.
bool DropInputUntilAnswered() {
  const int64_t start = MonotonicMs();
  const bool answers = replies.Answers(start);
  WriteAll(out_fd, ansi::kMouseOff.data(), ansi::kMouseOff.size());
  if (answers) {
    WriteAll(out_fd, ansi::kStatusRequest.data(), ansi::kStatusRequest.size());
    replies.Asked(start);
  }
  bool interrupted = false;
  int64_t grace_until = 0;
  std::string bytes;
  for (;;) {
    int64_t now = MonotonicMs();
    if (!interrupted && breaks.load() > 0) {
      // Ctrl-C ends the run now, but an answer already on its way still
      // has a moment to arrive: a fast terminal's is not left for the shell.
      interrupted = true;
      grace_until = now + kBreakGraceMs;
    }
    int64_t until =
        answers ? replies.Deadline(start) : std::min(start + kMostQuietWaitMs, now + kQuietMs);
    if (interrupted) until = std::min(until, grace_until);
    if ((answers && replies.Due() == 0) || now >= until) break;
    pollfd fds[2] = {{in_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int n = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, static_cast<int>(until - now));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (fds[1].revents & POLLIN) {
      char buf[64];
      while (read(wake_pipe[0], buf, sizeof buf) > 0) {
      }
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[512];
    ssize_t got = read(in_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.assign(buf, static_cast<size_t>(got));
    replies.Take(bytes, MonotonicMs());
  }
  tcflush(in_fd, TCIFLUSH);
  return !interrupted && breaks.load() == 0;
}

}  // namespace

void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

std::string TtyOpenFailure(int open_errno) {
  if (open_errno == ENOENT) return "there is no /dev/tty";
  std::string why = std::string("/dev/tty cannot be opened: ") + std::strerror(open_errno);
  if (open_errno == ENXIO) why += " (no controlling terminal)";
  return why;
}

bool TtySession::Open(std::string& why) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    in_fd = STDIN_FILENO;
    out_fd = STDOUT_FILENO;
  } else {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      why = "standard input and output are not a terminal, and " + TtyOpenFailure(errno);
      return false;
    }
    in_fd = out_fd = fd;
  }
  caps_ = ProbeTerminal(getenv("TERM"), out_fd);
  if (!caps_.addressable) {
    why = caps_.why_not;
    return false;
  }
  if (tcgetattr(in_fd, &saved_modes) != 0) {
    why = std::string("its modes cannot be read: ") + std::strerror(errno);
    return false;
  }
  ReadSize();
  return true;
}

void TtySession::ReadSize() {
  winsize ws{};
  if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
}

void TtySession::Start(const std::string& program, bool mouse) {
  program_ = program;
  mouse_ = mouse;
  our_modes = RawModes(saved_modes);
  static_assert(ansi::kAltScreenOn.size() + ansi::kMouseOn.size() <= sizeof setup_bytes);
  static_assert(ansi::kMouseOff.size() + ansi::kResetPen.size() + ansi::kResetMargins.size() +
                    ansi::kShowCursor.size() + ansi::kAltScreenOff.size() <=
                sizeof restore_bytes);
  Append(setup_bytes, setup_size, sizeof setup_bytes, ansi::kAltScreenOn);
  if (mouse) Append(setup_bytes, setup_size, sizeof setup_bytes, ansi::kMouseOn);
  if (mouse) Append(restore_bytes, restore_size, sizeof restore_bytes, ansi::kMouseOff);
  for (std::string_view reset : {ansi::kResetPen, ansi::kResetMargins, ansi::kShowCursor}) {
    Append(restore_bytes, restore_size, sizeof restore_bytes, reset);
  }
  Append(restore_bytes, restore_size, sizeof restore_bytes, ansi::kAltScreenOff);
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;

  for (int sig : kSignalsToRestoreOn)
    SetHandler(sig, OnFatal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  SetHandler(SIGINT, OnInterrupt, SA_RESTART);
  SetHandler(SIGWINCH, OnResize, SA_RESTART);
  SetHandler(SIGCONT, OnContinue, SA_RESTART);
  SetHandler(SIGTSTP, OnStop, SA_RESTART);

  KeepStderr();
  TerminalSignalsHeld held;
  SetUp();
  if (mouse) {  // how fast the terminal answers decides the wait at the end
    WriteAll(out_fd, ansi::kStatusRequest.data(), ansi::kStatusRequest.size());
    replies.Asked(MonotonicMs());
  }
}

void TtySession::Write(const std::string& bytes) {
  TerminalSignalsHeld held;
  if (!screen_up) return;  // stopped between our check and now: the resume redraws
  WriteAll(out_fd, bytes.data(), bytes.size());
}

TerminalEvents TtySession::Wait(int timeout_ms, std::string* input) {
  TerminalEvents ev;
  bool pending = breaks.load() > 0 || resized || resumed;
  pollfd fds[2] = {{input ? in_fd : -1, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int n = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, pending ? 0 : timeout_ms);
  if (n > 0 && (fds[1].revents & POLLIN)) {
    char buf[64];
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
  }
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    ssize_t got = read(in_fd, buf, sizeof buf);
    if (got > 0) {
      std::string bytes(buf, static_cast<size_t>(got));
      replies.Take(bytes, MonotonicMs());
      *input += bytes;
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      DieBy(SIGHUP);  // the terminal has gone away: as a hang-up would
    }
  }
  ev.breaks = breaks.exchange(0);
  if (resized.exchange(false)) {
    ReadSize();
    ev.resized = true;
    ev.rows = rows_;
    ev.cols = cols_;
  }
  if (resumed.exchange(false)) {
    TerminalSignalsHeld held;
    ReadSize();  // it may have changed while we were stopped
    SetUp();
    ev.resumed = ev.resized = true;
    ev.rows = rows_;
    ev.cols = cols_;
  }
  return ev;
}

void TtySession::KeyboardAsked() { unanswered_breaks = 0; }

int TtySession::EventFd() { return wake_pipe[0]; }

void TtySession::WatchBreaks(bool on) { breaks_answered = on; }

int64_t TtySession::NowMs() { return MonotonicMs(); }

void TtySession::End(uint8_t code, const std::string& output,
                     const std::vector<std::string>& notices) {
  // Ctrl-C from here on ends the run as Ctrl-Break does, however often it
  // is pressed: "^C" and 255, the terminal given back at once.
  breaks_answered = true;
  bool interrupted = breaks.load() > 0;
  if (mouse_ && screen_up && !interrupted) {
    // Only Ctrl-C may cut the wait short; a stop waits for its end.
    TerminalSignalsHeld held(kSignalsThatWaitForTheEnd);
    interrupted = !DropInputUntilAnswered();  // while the terminal is still raw
  }
  {
    TerminalSignalsHeld held;
    RestoreTerminal(interrupted ? TCSANOW : TCSADRAIN);
  }
  // The program's output, then the notices, then stray standard error.
  PutBackStderr();
  WriteStandardOutput(output.data(), output.size());
  const bool shown_break =
      code == kBreakExitCode && output.size() >= sizeof kBreakEcho - 1 &&
      output.compare(output.size() - (sizeof kBreakEcho - 1), std::string::npos, kBreakEcho) == 0;
  if (interrupted && !shown_break) {
    WriteStandardOutput(kBreakEcho, sizeof kBreakEcho - 1);
    code = kBreakExitCode;
  }
  for (const std::string& line : notices) {
    std::string text = program_ + ": " + line + "\n";
    WriteAll(STDERR_FILENO, text.data(), text.size());
  }
  ShowKeptStderr();
  exit(code);
}

}  // namespace vpc
