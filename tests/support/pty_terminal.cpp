/*
 * Runs a program under test on a pseudo-terminal and plays the terminal for it. Start forks the
 * child; Read drains the master and hands the bytes to Feed, which logs them, updates the emulated
 * screen and sends back the replies a terminal owes. The waiting methods repeat such reading until
 * a condition holds or a deadline passes, with ending_ and eof_ telling them when nothing more can
 * come. An object runs one program, though Replay can also feed it recorded output. RunDetached is
 * the counterpart without a terminal, collecting both output streams through pipes.
 */
#include "tests/support/pty_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tests {
namespace {

// Builds the child's whole environment rather than adding to the runner's, so stray variables
// cannot change a test. The extra entries are written last and win over the defaults; the map
// keeps one entry per name. An empty term leaves TERM unset unless extra has it.
std::vector<std::string> ChildEnvironment(const std::string& term,
                                          const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env;
  const char* path = std::getenv("PATH");
  env["PATH"] = path ? path : "/usr/bin:/bin";
  const char* home = std::getenv("HOME");
  env["HOME"] = home ? home : "/";
  if (!term.empty()) env["TERM"] = term;
  env["LANG"] = "C.UTF-8";
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// Only async-signal-safe calls between fork and exec (execvpe aside, which
// looks a bare name up in PATH).
[[noreturn]] void Exec(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> args, envp;
  // The pointers lead into the caller's strings, which stay alive because a successful exec
  // replaces the process and a failed one ends in _exit. argv must not be empty.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Signals the test runner may have ignored or blocked go back to normal.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across exec. This also undoes the SIGHUP setting Start makes
  // while giving the terminal up, so it has to come after that.
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) signal(sig, SIG_DFL);
  rlimit no_core{0, 0};  // tests that end a program by a signal leave no core files
  setrlimit(RLIMIT_CORE, &no_core);
  if (argv[0].find('/') != std::string::npos) {
    execve(args[0], args.data(), envp.data());
  } else {
    // The name is looked up in this process's PATH; a PATH in env reaches the program but does not
    // steer the search.
    execvpe(args[0], args.data(), envp.data());
  }
  // 127 is what shells report for a command that could not be found. _exit skips the exit handlers
  // and buffered output copied from the test runner, which would otherwise run or appear twice.
  _exit(127);
}

constexpr char kLeaveAltScreen[] = "\x1b[?1049l";

}  // namespace

// Joins a later burst to this one. An empty one is skipped, as its times mean nothing. For
// example, 10 bytes at 5 to 7 ms and 4 bytes at 20 to 21 ms give 14 bytes from 5 to 21 ms.
void Burst::Add(const Burst& more) {
  if (more.bytes == 0) return;
  if (bytes == 0) first_ms = more.first_ms;
  bytes += more.bytes;
  last_ms = more.last_ms;
}

PtyTerminal::PtyTerminal() : screen_(std::make_unique<VtermScreen>()) {}

PtyTerminal::~PtyTerminal() {
  // Once the child has been reaped its number may belong to another process, so ending_ is checked
  // before killing.
  if (pid_ > 0 && !ending_.ended) KillAndReap(pid_);
  if (master_ >= 0) close(master_);
}

void PtyTerminal::NewScreen(int rows, int cols) {
  screen_ = std::make_unique<VtermScreen>(rows, cols);
}

// Works once per object: a pid_ above 0 stays set after the program ends, and a second call
// returns false.
bool PtyTerminal::Start(const std::vector<std::string>& argv, const RunOptions& options) {
  if (argv.empty() || pid_ > 0) return false;
  NewScreen(options.rows, options.cols);
  speaks_keyboard_protocol_ = options.keyboard_protocol;

  std::vector<std::string> env = ChildEnvironment(options.term, options.env);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  start_ms_ = NowMs();
  // Passing the size here means the program finds it right from its first query, with no resize
  // signal at start.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    if (!options.controlling_terminal) {
      signal(SIGHUP, SIG_IGN);  // what a leader giving its terminal up sends itself
      ioctl(STDIN_FILENO, TIOCNOTTY);
    }
    // Comes after TIOCNOTTY, which needs standard input still open.
    if (options.standard_fds_closed) {
      for (int fd = 0; fd < 3; ++fd) close(fd);
    }
    Exec(argv, env);
  }
  // Non-blocking, so that Read can drain until EAGAIN and Send can notice a program that is not
  // reading.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Children started later must not inherit the master: a copy in one of them would keep this
  // terminal open after the destructor closes it.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  clock_getcpuclockid(pid_, &cpu_clock_);
  return true;
}

void PtyTerminal::Replay(std::string_view bytes, int rows, int cols) {
  NewScreen(rows, cols);
  Feed(bytes.data(), bytes.size());
}

// A write may take only part of the bytes, so the loop goes on with the rest. On an error other
// than EINTR or EAGAIN the remainder is dropped without a report.
void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      Pump(10);  // the program is not reading: let its output through meanwhile
    } else {
      return;
    }
  }
}

void PtyTerminal::Kill(int sig) {
  if (pid_ > 0 && !ending_.ended) kill(pid_, sig);
}

bool PtyTerminal::HoldOutput(bool hold) {
  // Held on the program's side: the pseudo-terminal's slave.
  const char* slave = master_ >= 0 ? ptsname(master_) : nullptr;
  // O_NOCTTY keeps the test runner from acquiring this terminal as its own. The hold belongs to
  // the terminal, not to the descriptor, and so lasts after the close.
  const int fd = slave != nullptr ? open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  const bool done = tcflow(fd, hold ? TCOOFF : TCOON) == 0;
  close(fd);
  return done;
}

// The emulator changes first, so that what the program draws on the signal lands on a screen of
// the new size. ClaimSize alone tells the program a size the emulator does not have.
void PtyTerminal::Resize(int rows, int cols) {
  screen_->Resize(rows, cols);
  ClaimSize(rows, cols);
}

void PtyTerminal::ClaimSize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

void PtyTerminal::Feed(const char* data, size_t size) {
  output_.append(data, size);
  screen_->Feed(std::string_view(data, size));
  // Answers the emulator has for the program (cursor reports and the like),
  // after the keyboard protocol's, which come first.
  std::string answers;
  if (speaks_keyboard_protocol_) {
    keyboard_.Feed(std::string_view(data, size));
    answers = keyboard_.TakeAnswers();
  }
  answers += screen_->TakeAnswers();
  if (!answers.empty() && master_ >= 0) Send(answers);
}

// Waits up to timeout_ms for the first bytes, then takes what is there without waiting again. Each
// way out reaps, so ending_ is up to date even when nothing was read.
Burst PtyTerminal::Read(int timeout_ms) {
  Burst b;
  if (master_ < 0 || eof_) {
    Reap();
    return b;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) {
    Reap();
    return b;
  }
  char buf[16384];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      const double now = NowMs();
      if (b.bytes == 0) b.first_ms = now;
      b.last_ms = now;
      b.bytes += static_cast<size_t>(n);
      Feed(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: all read for now. EIO or 0: every writer has gone; for
      // good once the program has ended (before, it may open /dev/tty).
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        Reap();
        // If the terminal hangs up a moment before the child can be reaped, eof_ stays false and
        // the next Read tries again.
        eof_ = ending_.ended;
      }
      break;
    }
  }
  Reap();
  return b;
}

// Each burst starts the quiet period anew, within the overall limit. With quiet_ms 50 and
// timeout_ms 200, output at 30 and 70 ms makes it return at about 120 ms.
Burst PtyTerminal::Settle(int quiet_ms, int timeout_ms) {
  Burst b;
  const double end = NowMs() + timeout_ms;
  for (;;) {
    const int wait = static_cast<int>(std::min<double>(quiet_ms, end - NowMs()));
    if (wait <= 0) break;
    Burst more = Read(wait);
    if (more.bytes == 0) break;
    b.Add(more);
  }
  return b;
}

// Once the ending is recorded, waitpid is not called again, so the first answer stands.
void PtyTerminal::Reap() {
  if (pid_ > 0 && !ending_.ended) Reaped(pid_, ending_);
}

size_t PtyTerminal::Unread() const {
  int n = 0;
  return master_ >= 0 && ioctl(master_, FIONREAD, &n) == 0 ? static_cast<size_t>(n) : 0;
}

bool PtyTerminal::Running() {
  Reap();
  return pid_ > 0 && !ending_.ended;
}

bool PtyTerminal::WaitFor(const std::function<bool()>& done, int timeout_ms) {
  const double end = NowMs() + timeout_ms;
  while (!done()) {
    const double left = end - NowMs();
    if (left <= 0) return done();
    // Slices of at most 50 ms let done() be tried again even when the program prints nothing, as
    // for a condition outside the screen. With the output at its end and the program gone, waiting
    // on would change nothing.
    if (!Pump(static_cast<int>(std::min<double>(left, 50))) && eof_ && ending_.ended) {
      return done();
    }
  }
  return true;
}

bool PtyTerminal::WaitForText(std::string_view text, int timeout_ms) {
  return WaitFor([&] { return ScreenContains(text); }, timeout_ms);
}

bool PtyTerminal::WaitForEnd(int timeout_ms) {
  // Everything written before the end is read too: the pty stays readable
  // until the last holder of the terminal closes it.
  bool ok = WaitFor([&] { return ending_.ended && eof_; }, timeout_ms);
  // A process the program left behind can hold the terminal open, so eof_ does not come though the
  // program has ended. After the timeout, what is left is read until 20 ms pass without output,
  // and the end still counts.
  if (!ok && ending_.ended) {
    while (Pump(20)) {
    }
    return true;
  }
  return ok;
}

// User and system time together; 1 s and 500000000 ns give 1500. A clock that cannot be read
// leaves t at zero, and so gives 0.
double PtyTerminal::CpuMs() const {
  timespec t{};
  clock_gettime(cpu_clock_, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

namespace {

long ProcField(pid_t pid, const char* file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    // The colon keeps Rss from matching a longer name such as RssAnon. atol skips the blanks and
    // stops at the unit, so "VmRSS:   1234 kB" gives 1234. A missing file or field gives -1.
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

}  // namespace

long PtyTerminal::Status(const std::string& field) const {
  return ProcField(pid_, "status", field);
}

long PtyTerminal::MemoryRollup(const std::string& field) const {
  return ProcField(pid_, "smaps_rollup", field);
}

// Stops just short of the last leaving sequence, so that replay still shows the alternate screen
// as the program left it. Without that sequence left is npos and the whole output is replayed.
void ReplayUntilLeft(const PtyTerminal& run, PtyTerminal& replay) {
  size_t left = run.Output().rfind(kLeaveAltScreen);
  replay.Replay(std::string_view(run.Output()).substr(0, left), run.Rows(), run.Cols());
}

std::string AfterLeaving(const PtyTerminal& run) {
  size_t left = run.Output().rfind(kLeaveAltScreen);
  // sizeof counts the closing NUL, hence the -1: the sequence is 8 bytes, so one found at 100
  // gives the text from 108 on.
  return left == std::string::npos ? std::string()
                                   : run.Output().substr(left + sizeof kLeaveAltScreen - 1);
}

DetachedRun RunDetached(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, int timeout_ms) {
  DetachedRun run;
  auto it = env.find("TERM");
  std::vector<std::string> child_env =
      ChildEnvironment(it != env.end() ? it->second : "xterm-256color", env);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session has no controlling terminal: /dev/tty fails
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    // The copies dup2 makes lack the close-on-exec flag, so the program keeps 0, 1 and 2 while the
    // pipes' original descriptors close at exec.
    dup2(out[1], 1);
    dup2(err[1], 2);
    Exec(argv, child_env);
  }
  // While the parent held a write end, its reads would not reach end of file.
  close(out[1]);
  close(err[1]);
  const double end = NowMs() + timeout_ms;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    const double left = end - NowMs();
    if (left <= 0) {
      // The program is reaped below, so a run that hits the deadline shows signal 9 in its ending.
      kill(pid, SIGKILL);
      break;
    }
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // The cast cuts fractions off; the extra millisecond keeps the last part of one from becoming
    // a busy loop of zero waits.
    if (poll(p, 2, static_cast<int>(left) + 1) <= 0) continue;
    char buf[4096];
    // Both pipes are read in the same loop, as a program blocked on a full one would not finish
    // the other.
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  // A program that closed both streams but still runs gets kWaitMs more before it is killed.
  run.ending = WaitForExit(pid, kWaitMs);
  return run;
}

}  // namespace tests
