#include "platform/posix/terminal/tty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/posix/process/monotonic_clock.h"
#include "platform/posix/terminal/escapes.h"
#include "platform/posix/terminal/reply_drain.h"
#include "platform/posix/terminal/signal_keys.h"
#include "platform/posix/terminal/standard_output.h"
#include "platform/posix/terminal/stderr_capture.h"
#include "platform/posix/terminal/terminal_lock.h"
#include "platform/posix/terminal/tty_signals.h"
#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// Our modes: no echo, no line editing, no input translation or flow
// control, output as we send it; Ctrl-C and Ctrl-Z stay signals. A signal
// key does not flush the input: the terminal's answers queued before it
// are still read and counted (Ctrl-C empties the type-ahead as the PC's
// Ctrl-Break does, in the machine). A read never blocks: input that poll
// saw may be gone by the read (taken by another reader of the terminal).
termios RawModes(const termios& from) {
  termios t = from;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG | NOFLSH;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

bool HasControllingTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd >= 0 || errno != ENXIO;
}

// A terminal on our descriptors while we have no controlling terminal (run
// from setsid): Ctrl-C typed on it would go to whichever group it has in
// front, and we would read it along with them. One that is no session's is
// taken, as the leader of a session of our own; one that is another
// session's is not ours to take.
bool TakeAsControllingTerminal(int fd, std::string& why) {
  if (getsid(0) != getpid()) setsid();  // fails when we lead a group: then so does TIOCSCTTY
  if (ioctl(fd, TIOCSCTTY, 0) == 0) return true;
  why = std::string(
            "standard input and output are a terminal that is not this program's "
            "controlling terminal and cannot be made so (") +
        std::strerror(errno) + "), so Ctrl-C would not reach the program: run it without setsid";
  return false;
}

// Bytes given back to the terminal's input, as if typed again, for the
// shell. Linux refuses this to a program without CAP_SYS_ADMIN where
// dev.tty.legacy_tiocsti is 0, and OpenBSD has no TIOCSTI: there what is
// refused is lost.
void PutBackInput(int fd, std::string_view typed) {
#ifdef TIOCSTI
  for (char c : typed) {
    if (ioctl(fd, TIOCSTI, &c) != 0) return;
  }
#else
  (void)fd;
  (void)typed;
#endif
}

// What the terminal has for us now, as it is (our modes never wait).
void ReadWaiting(int fd, EndInput& into) {
  char buf[512];
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;)
    into.Read(buf, static_cast<size_t>(got), MonotonicMs());
}

}  // namespace

void IgnoreWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void TakeStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR);  // the lowest closed one: `fd`
    if (null > fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

std::string TtyOpenFailure(int open_errno) {
  if (open_errno == ENOENT) return "there is no /dev/tty";
  std::string why = std::string("/dev/tty cannot be opened: ") + std::strerror(open_errno);
  if (open_errno == ENXIO) why += " (no controlling terminal)";
  return why;
}

bool TtySession::Open(std::string& why) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    in_fd_ = STDIN_FILENO;
    out_fd_ = STDOUT_FILENO;
    if (!HasControllingTerminal() && !TakeAsControllingTerminal(in_fd_, why)) return false;
  } else {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      why = "standard input and output are not a terminal, and " + TtyOpenFailure(errno);
      return false;
    }
    in_fd_ = out_fd_ = fd;
  }
  // Before anything is asked of it or changed: another of ours may have it.
  if (!LockTerminal(in_fd_, why)) return false;
  caps_ = ProbeTerminal(getenv("TERM"), out_fd_);
  if (!caps_.addressable) {
    why = caps_.why_not;
    return false;
  }
  if (tcgetattr(in_fd_, &saved_modes_) != 0) {
    why = std::string("its modes cannot be read: ") + std::strerror(errno);
    return false;
  }
  ReadSize();
  return true;
}

void TtySession::ReadSize() {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
}

void TtySession::Start(const std::string& program, bool mouse) {
  program_ = program;
  mouse_ = mouse;
  our_modes_ = RawModes(saved_modes_);
  SetRestoreAndSetup();
  InstallTerminalSignals();
  // What the wait watches: the terminal (only while the program has room
  // for keys), and the signal handlers' wake pipe.
  sources_.Add(
      in_fd_, true,
      [](void* session, short revents) {
        static_cast<TtySession*>(session)->ReadTerminal(revents);
      },
      this);
  sources_.Add(WakeFd(), false, [](void*, short revents) {
    if (revents & POLLIN) DrainWake();
  });

  KeepStderr();
  TerminalSignalsHeld held;
  SetUp();
  // Whether the terminal speaks the keyboard protocol, and how fast it
  // answers (which decides the wait at the end).
  WriteAll(out_fd_, ansi::kKeyboardQuery.data(), ansi::kKeyboardQuery.size());
  WriteAll(out_fd_, ansi::kStatusRequest.data(), ansi::kStatusRequest.size());
  replies_.Asked(MonotonicMs());
}

// A terminal without an alternate screen (GNU screen's default) keeps what
// is drawn last: it is left cleared, in the terminal's own colours, with
// the cursor at the top. Cleared, the alternate screen also leaves nothing
// that tmux, shrinking it back to the size it had at the start, would push
// above the shell's lines.
void TtySession::SetRestoreAndSetup() {
  std::string restore(ansi::kCancel);
  setup_bytes_ = ansi::kAltScreenOn;
  if (mouse_) {
    setup_bytes_ += ansi::kMouseOn;
    restore += ansi::kMouseOff;
  }
  if (keyboard_on_) {
    setup_bytes_ += ansi::kKeyboardPush;
    restore += ansi::kKeyboardPop;  // the alternate screen's own stack: before leaving it
  }
  for (std::string_view reset :
       {ansi::kResetPen, ansi::kResetMargins, ansi::kClearScreen, ansi::kShowCursor}) {
    restore += reset;
  }
  restore += ansi::kAltScreenOff;
  static_assert(ansi::kCancel.size() + ansi::kMouseOff.size() + ansi::kKeyboardPop.size() +
                    ansi::kResetPen.size() + ansi::kResetMargins.size() +
                    ansi::kClearScreen.size() + ansi::kShowCursor.size() +
                    ansi::kAltScreenOff.size() <=
                kMostRestoreBytes);
  SetTerminalRestore(in_fd_, out_fd_, saved_modes_, restore, &replies_);
}

void TtySession::KeyboardProtocol(bool on) {
  if (!keyboard_ || on == keyboard_on_) return;
  TerminalSignalsHeld held;
  // A death between the push and a restore that pops it would leave the
  // protocol on: the restore comes first (a pop too many does no harm).
  if (on) {
    keyboard_on_ = true;
    SetRestoreAndSetup();
  }
  if (ScreenUp()) {
    const std::string_view bytes = on ? ansi::kKeyboardPush : ansi::kKeyboardPop;
    WriteAll(out_fd_, bytes.data(), bytes.size());
  }
  if (!on) {
    keyboard_on_ = false;
    SetRestoreAndSetup();
  }
}

void TtySession::Answered(Answer answer, int64_t now_ms) {
  replies_.Answered(answer, now_ms);
  if (!keyboard_ && replies_.SpeaksKeyboardProtocol()) {
    keyboard_ = true;  // Esc from now on comes at once, as CSI 27 u
    KeyboardProtocol(!watching_);
  }
}

void TtySession::SignalKey(int sig) { kill(0, sig); }  // as the tty would

SignalKeys TtySession::SignalKeysNow() {
  return keyboard_ ? SignalKeysOf(saved_modes_) : SignalKeys{};
}

void TtySession::SetUp() {
  tcsetattr(in_fd_, TCSANOW, &our_modes_);
  WriteAll(out_fd_, setup_bytes_.data(), setup_bytes_.size());
  MarkScreenUp();
}

void TtySession::Write(const std::string& bytes) {
  TerminalSignalsHeld held;
  if (!ScreenUp()) return;  // stopped between our check and now: the resume redraws
  WriteAll(out_fd_, bytes.data(), bytes.size());
}

TerminalEvents TtySession::Wait(int timeout_ms, std::string* input) {
  TerminalEvents ev;
  const bool pending = PendingBreaks() > 0 || PendingResizeOrResume();
  reading_ = input;
  sources_.Wait(pending ? 0 : timeout_ms, input != nullptr);
  reading_ = nullptr;
  ev.breaks = TakeBreaks();
  if (TakeResized()) {
    ReadSize();
    ev.resized = true;
    ev.rows = rows_;
    ev.cols = cols_;
  }
  if (TakeResumed()) {
    TerminalSignalsHeld held;
    ReadSize();  // it may have changed while we were stopped
    SetUp();
    ev.resumed = ev.resized = true;
    ev.rows = rows_;
    ev.cols = cols_;
  }
  return ev;
}

void TtySession::KeyboardAsked() { ForgetUnansweredBreaks(); }

int TtySession::EventFd() { return WakeFd(); }

// A wait that Ctrl-C ends watches the signals, not the terminal: the
// protocol is popped for it, so that Ctrl-C is SIGINT again.
void TtySession::WatchBreaks(bool on) {
  SetBreaksAnswered(on);
  watching_ = on;
  KeyboardProtocol(!on);
}

void TtySession::ReadTerminal(short revents) {
  if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
  char buf[4096];
  const ssize_t got = read(in_fd_, buf, sizeof buf);
  const bool gone = (revents & (POLLHUP | POLLERR)) != 0;
  if (got > 0) {
    if (reading_) reading_->append(buf, static_cast<size_t>(got));
  } else if (got == 0 ? gone : errno != EINTR && errno != EAGAIN) {
    DieBy(SIGHUP);  // the terminal has gone away: as a hang-up would
  }
}

int64_t TtySession::NowMs() { return MonotonicMs(); }

void TtySession::End(uint8_t code, const std::string& output,
                     const std::vector<std::string>& notices) {
  // Ctrl-C from here on ends the run as Ctrl-Break does, however often it
  // is pressed: "^C" and 255, the terminal given back at once. Nothing here
  // waits for it but the drain, and a write to a terminal that does not read
  // never returns: the third press stops the run from its handler.
  SetBreaksAnswered(false);
  bool interrupted = PendingBreaks() > 0;
  std::string typed = end_input_ ? end_input_->Unread() : std::string();
  // What the terminal may still send us (mouse reports, key reports, an
  // answer) is read away before the shell could get it.
  if ((mouse_ || keyboard_ || replies_.Due() > 0) && ScreenUp() && !interrupted) {
    KeyboardProtocol(false);  // from here Ctrl-C is SIGINT again
    // Only Ctrl-C may cut the wait short; a stop waits for its end.
    TerminalSignalsHeld held;
    const std::string_view off = mouse_ ? ansi::kMouseOff : std::string_view();
    interrupted =
        !DropInputUntilAnswered(in_fd_, out_fd_, off, replies_, PendingBreaks, -1, end_input_);
  } else if (!typed.empty() && ScreenUp()) {
    ReadWaiting(in_fd_, *end_input_);  // typed later: it goes back after the rest
  }
  if (end_input_) typed += end_input_->Unread();
  {
    TerminalSignalsHeld held;
    RestoreTerminal(interrupted ? TCSANOW : TCSADRAIN);
  }
  if (!interrupted && !PendingBreaks()) {
    PutBackInput(in_fd_, std::string_view(typed).substr(0, kMostGivenBack));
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
  if (code == kBreakExitCode) BreakShown();
  for (const std::string& line : notices) {
    std::string text = program_ + ": " + line + "\n";
    WriteAll(STDERR_FILENO, text.data(), text.size());
  }
  ShowKeptStderr();
  exit(code);
}

}  // namespace vpc
