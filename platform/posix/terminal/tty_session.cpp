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

#include <atomic>
#include <cstring>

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
int saved_stderr = -1;      // the real standard error while ours is kept
int collected_stderr = -1;  // a temporary file holding it

std::atomic<bool> screen_up{false};
std::atomic<int> breaks{0};
std::atomic<int> unanswered_breaks{0};
std::atomic<bool> breaks_watched{false};
std::atomic<bool> resized{false};
std::atomic<bool> resumed{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr int kSignalsToRestoreOn[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                       SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
// Ctrl-C presses the program has not answered by asking for a key; at this
// many it is taken to be stuck, and the next ends it as SIGINT would.
constexpr int kBreaksBeforeHardStop = 3;

// The escape sequences. Frames are written with the signals that restore
// held back, so the restore never lands inside one.
constexpr char kAltScreenOn[] = "\x1b[?1049h";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr char kResetModes[] = "\x1b[0m\x1b[r\x1b[?25h";
constexpr char kAltScreenOff[] = "\x1b[?1049l";

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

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

// Async-signal-safe: standard error back where it was.
void PutBackStderr() {
  if (saved_stderr < 0) return;
  dup2(saved_stderr, STDERR_FILENO);
  close(saved_stderr);
  saved_stderr = -1;
}

// Async-signal-safe: what standard error received while the screen was up.
void ShowKeptStderr() {
  if (collected_stderr < 0 || saved_stderr >= 0) return;
  char buf[4096];
  lseek(collected_stderr, 0, SEEK_SET);
  for (ssize_t n; (n = read(collected_stderr, buf, sizeof buf)) > 0;) {
    WriteAll(STDERR_FILENO, buf, static_cast<size_t>(n));
  }
  close(collected_stderr);
  collected_stderr = -1;
}

void SetHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

// Ends the process by `sig` with its default action, terminal given back.
void DieBy(int sig) {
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

void OnInterrupt(int) {
  int saved_errno = errno;
  breaks.fetch_add(1);
  if (!breaks_watched && unanswered_breaks.fetch_add(1) + 1 >= kBreaksBeforeHardStop) {
    DieBy(SIGINT);
  }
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

void OnStop(int);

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
class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTSTP, SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGCONT, SIGWINCH}) {
      sigaddset(&set, sig);
    }
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~TerminalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void Append(char* buf, size_t& size, size_t capacity, const char* text) {
  size_t n = std::strlen(text);
  if (size + n <= capacity) {
    std::memcpy(buf + size, text, n);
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

// Keeps standard error in a temporary file while the screen is up, when it
// would otherwise land on the screen.
void CollectStderr() {
  if (!isatty(STDERR_FILENO)) return;
  const char* dir = getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vpc-stderr-XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return;
  unlink(path.c_str());
  saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_stderr < 0) {
    close(fd);
    return;
  }
  collected_stderr = fd;
  dup2(fd, STDERR_FILENO);
}

// Mouse reports still on their way when reporting was switched off: read
// until the terminal has been quiet a moment, then drop what is left.
// Mouse reports already on their way when reporting is switched off must not
// land in the shell. Everything the terminal sent before its answer to a
// status request was sent before it saw reporting switched off, so read and
// drop input up to that answer (or for a short while, should none come).
void DrainInput() {
  static const char kOffAndAsk[] = "\x1b[?1003l\x1b[?1006l\x1b[?1000l\x1b[5n";
  constexpr int kPatienceMs = 150;
  WriteAll(out_fd, kOffAndAsk, sizeof kOffAndAsk - 1);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  // The answer is ESC [ 0 n (or 3 n); match it across reads.
  static const char kAnswer[] = "\x1b[?n";
  size_t matched = 0;
  char buf[512];
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= kPatienceMs) break;
    pollfd p{in_fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kPatienceMs - spent)) <= 0 || !(p.revents & POLLIN)) break;
    ssize_t n = read(in_fd, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      char c = buf[i];
      bool fits = kAnswer[matched] == '?' ? (c == '0' || c == '3') : c == kAnswer[matched];
      matched = fits ? matched + 1 : (c == '\x1b' ? 1 : 0);
      if (kAnswer[matched] == '\0') {
        tcflush(in_fd, TCIFLUSH);
        return;
      }
    }
  }
  tcflush(in_fd, TCIFLUSH);
}

}  // namespace

void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

bool TtySession::Open(std::string& why) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    in_fd = STDIN_FILENO;
    out_fd = STDOUT_FILENO;
  } else {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      why = "standard input and output are not a terminal, and there is no /dev/tty";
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
  Append(setup_bytes, setup_size, sizeof setup_bytes, kAltScreenOn);
  if (mouse) Append(setup_bytes, setup_size, sizeof setup_bytes, kMouseOn);
  if (mouse) Append(restore_bytes, restore_size, sizeof restore_bytes, kMouseOff);
  Append(restore_bytes, restore_size, sizeof restore_bytes, kResetModes);
  Append(restore_bytes, restore_size, sizeof restore_bytes, kAltScreenOff);
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;

  for (int sig : kSignalsToRestoreOn) SetHandler(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
  SetHandler(SIGINT, OnInterrupt, SA_RESTART);
  SetHandler(SIGWINCH, OnResize, SA_RESTART);
  SetHandler(SIGCONT, OnContinue, SA_RESTART);
  SetHandler(SIGTSTP, OnStop, SA_RESTART);

  CollectStderr();
  TerminalSignalsHeld held;
  SetUp();
}

void TtySession::Write(const std::string& bytes) {
  TerminalSignalsHeld held;
  if (!screen_up) return;  // stopped between our check and now: the resume redraws
  WriteAll(out_fd, bytes.data(), bytes.size());
}

TerminalEvents TtySession::Wait(int timeout_ms, std::string& input) {
  TerminalEvents ev;
  bool pending = breaks.load() > 0 || resized || resumed;
  pollfd fds[2] = {{in_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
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
      input.append(buf, static_cast<size_t>(got));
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

void TtySession::WatchBreaks(bool on) { breaks_watched = on; }

int64_t TtySession::NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void TtySession::End(uint8_t code, const std::string& output,
                     const std::vector<std::string>& notices) {
  {
    TerminalSignalsHeld held;
    if (mouse_ && screen_up) DrainInput();  // while the terminal is still raw
    RestoreTerminal(TCSADRAIN);
  }
  // The program's output, then the notices, then stray standard error.
  PutBackStderr();
  WriteAll(STDOUT_FILENO, output.data(), output.size());
  for (const std::string& line : notices) {
    std::string text = program_ + ": " + line + "\n";
    WriteAll(STDERR_FILENO, text.data(), text.size());
  }
  ShowKeptStderr();
  exit(code);
}

}  // namespace vpc
