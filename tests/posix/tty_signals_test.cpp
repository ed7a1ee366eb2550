// The tty session's signal handlers, each run in a forked child that has
// them installed over a pseudo-terminal (for the modes) and a pipe (for
// the bytes the restore writes), so that the test sees what was written,
// the modes left and how the child ended.
#include "platform/posix/terminal/tty_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/process.h"

namespace {

constexpr std::string_view kRestore = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kFiller = '.';

using tests::Ending;

// The child's side: its terminal is the pty's slave, raw, with `kRestore`
// and cooked modes to give back; what it writes goes to `out`.
class HandlerChild {
 public:
  HandlerChild() {
    openpty(&master_, &slave_, nullptr, nullptr, nullptr);
    if (pipe(out_) != 0 || pipe(ready_) != 0) out_[0] = -1;
  }
  ~HandlerChild() {
    for (int fd : {master_, slave_, out_[0], out_[1], ready_[0], ready_[1]})
      if (fd >= 0) close(fd);
    if (pid_ > 0) tests::KillAndReap(pid_);
  }
  bool Usable() const { return master_ >= 0 && out_[0] >= 0; }

  // Forks; the child installs the handlers, fills the pipe when asked (so
  // that the restore blocks), says it is ready, then runs `body`.
  template <class Body>
  void Start(bool fill, Body body) {
    pid_ = fork();
    if (pid_ != 0) {
      close(out_[1]);
      close(ready_[1]);
      out_[1] = ready_[1] = -1;
      return;
    }
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(out_[1], STDOUT_FILENO);
    termios cooked;
    tcgetattr(slave_, &cooked);
    termios raw = cooked;
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    vpc::SetTerminalRestore(slave_, out_[1], cooked, kRestore, nullptr);
    vpc::InstallTerminalSignals();
    vpc::MarkScreenUp();
    if (fill) {
      int flags = fcntl(out_[1], F_GETFL);
      fcntl(out_[1], F_SETFL, flags | O_NONBLOCK);
      while (write(out_[1], &kFiller, 1) == 1) {
      }
      fcntl(out_[1], F_SETFL, flags);
    }
    char c = 1;
    if (write(ready_[1], &c, 1) != 1) _exit(120);
    body();
    _exit(0);
  }

  bool WaitReady() {
    char c;
    return read(ready_[0], &c, 1) == 1;
  }
  // Whether the child sleeps (in the blocked restore, the only place it
  // can after it said it is ready), waiting up to 10 s.
  bool WaitAsleep() {
    for (int i = 0; i < 2000; ++i) {
      std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
      std::string pid, name, state;
      stat >> pid >> name >> state;
      if (state == "S") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Kill(int sig) { kill(pid_, sig); }

  // Everything the child wrote, with the filler taken off, once it ends
  // (or after 10 s of nothing, when it does not).
  std::string Written() {
    std::string all;
    char buf[4096];
    pollfd p{out_[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      ssize_t n = read(out_[0], buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, size_t(n));
    }
    return all.substr(std::min(all.find_first_not_of(kFiller), all.size()));
  }
  // How the child ended, or the signal that stopped it (up to 10 s).
  Ending Wait() {
    const Ending ending = tests::WaitForExit(pid_, 10000, true);
    if (!ending.stopped) pid_ = -1;  // ended, or killed at the deadline
    return ending;
  }
  bool Cooked() {
    termios t;
    return tcgetattr(slave_, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
  }

 private:
  int master_ = -1, slave_ = -1;
  int out_[2] = {-1, -1};
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
};

struct SignalCase {
  const char* name;
  int sig;
};

class SignalEnds : public testing::TestWithParam<SignalCase> {};

// A signal that ends the run: the terminal given back once, death by it.
TEST_P(SignalEnds, GivesTheTerminalBackOnceAndDiesByIt) {
  HandlerChild child;
  ASSERT_TRUE(child.Usable());
  const int sig = GetParam().sig;
  child.Start(false, [sig] {
    raise(sig);
    _exit(121);
  });
  ASSERT_TRUE(child.WaitReady());
  EXPECT_EQ(child.Written(), kRestore);
  const Ending ended = child.Wait();
  EXPECT_FALSE(ended.exited);
  EXPECT_EQ(ended.signal, sig);
  EXPECT_TRUE(child.Cooked());
}

INSTANTIATE_TEST_SUITE_P(TtySignals, SignalEnds,
                         testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hup", SIGHUP},
                                         SignalCase{"Quit", SIGQUIT}, SignalCase{"Usr1", SIGUSR1},
                                         SignalCase{"Alrm", SIGALRM}, SignalCase{"Segv", SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SecondSignalCase {
  const char* name;
  int first, second;
};

class SecondSignal : public testing::TestWithParam<SecondSignalCase> {};

// A second signal while the first one's restore is blocked (the terminal
// takes nothing): held until the first has ended the run, so the restore
// is written once and the death is the first signal's.
TEST_P(SecondSignal, WaitsForTheFirstToEnd) {
  HandlerChild child;
  ASSERT_TRUE(child.Usable());
  const SecondSignalCase c = GetParam();
  child.Start(true, [first = c.first] {
    raise(first);
    _exit(121);
  });
  ASSERT_TRUE(child.WaitReady());
  ASSERT_TRUE(child.WaitAsleep());
  child.Kill(c.second);  // pending now: a handler that let it in would run at once
  // A death waits for the terminal only so long: what it had not taken by
  // then is dropped, on a machine slow enough. Never a second restore.
  const std::string written = child.Written();
  EXPECT_EQ(written, kRestore.substr(0, written.size()));
  const Ending ended = child.Wait();
  EXPECT_FALSE(ended.exited);
  EXPECT_EQ(ended.signal, c.first);
  EXPECT_TRUE(child.Cooked());
}

INSTANTIATE_TEST_SUITE_P(TtySignals, SecondSignal,
                         testing::Values(SecondSignalCase{"TermThenHup", SIGTERM, SIGHUP},
                                         SecondSignalCase{"HupThenTerm", SIGHUP, SIGTERM},
                                         SecondSignalCase{"TermThenInterrupt", SIGTERM, SIGINT},
                                         SecondSignalCase{"QuitThenStop", SIGQUIT, SIGTSTP},
                                         SecondSignalCase{"Usr1ThenTerm", SIGUSR1, SIGTERM},
                                         SecondSignalCase{"TermThenResize", SIGTERM, SIGWINCH}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three Ctrl-C the program does not answer end it as Ctrl-Break does; a
// signal that comes during that restore waits for it.
TEST(TtySignals, ThirdUnansweredBreakStopsHardOnce) {
  HandlerChild child;
  ASSERT_TRUE(child.Usable());
  child.Start(true, [] {
    raise(SIGINT);
    raise(SIGINT);
    raise(SIGINT);
    _exit(121);
  });
  ASSERT_TRUE(child.WaitReady());
  ASSERT_TRUE(child.WaitAsleep());
  child.Kill(SIGTERM);
  const std::string written = child.Written();
  // Standard output is a pipe here: "^C" ends in LF.
  EXPECT_EQ(written, (std::string(kRestore) + "^C\n").substr(0, written.size()));
  const Ending ended = child.Wait();
  EXPECT_TRUE(ended.exited);
  EXPECT_EQ(ended.code, 255);
  EXPECT_TRUE(child.Cooked());
}

// Ctrl-C presses that are answered where they come (a wait they end) are
// only counted; the hard stop never comes, however many.
TEST(TtySignals, AnsweredBreaksAreCounted) {
  HandlerChild child;
  ASSERT_TRUE(child.Usable());
  child.Start(false, [] {
    vpc::SetBreaksAnswered(true);
    for (int i = 0; i < 5; ++i) raise(SIGINT);
    vpc::DrainWake();
    _exit(vpc::TakeBreaks() == 5 && vpc::PendingBreaks() == 0 ? 7 : 122);
  });
  ASSERT_TRUE(child.WaitReady());
  EXPECT_EQ(child.Written(), "");
  const Ending ended = child.Wait();
  EXPECT_TRUE(ended.exited);
  EXPECT_EQ(ended.code, 7);
}

}  // namespace
