// p2200menu on a slow terminal: the terminal side of the pseudo-terminal
// answers each device attributes request (CSI c) only after a chosen delay,
// or never,
// and a "shell" holds the terminal open and reads what is left for it once
// the program has ended. Nothing the program asked for may be left, and
// Ctrl-C while it waits at the end still ends it at once.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/posix/terminal/status_replies.h"
#include "tests/e2e/menu_run.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

using tests::Ending;
using tests::KillAndReap;
using tests::NowMs;
using tests::Reaped;

constexpr char kStatusRequest[] = "\x1b[c";
constexpr char kAnswer[] = "\x1b[?62;22c";
constexpr int kNever = -1;
// How long the program takes a terminal that has not answered to be one
// that does not; the test waits past it to see that it is asked no more.
constexpr int kNoAnswerMs = static_cast<int>(vpc::StatusReplies::kNoAnswerMs);

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// A pseudo-terminal whose terminal side answers status requests late, and
// whose other end stays open after the program, as a shell's would.
class SlowTerminal {
 public:
  explicit SlowTerminal(int answer_ms) : answer_ms_(answer_ms) {}
  ~SlowTerminal() {
    if (pid_ > 0 && !ending_.ended) KillAndReap(pid_);
    if (master_ >= 0) close(master_);
    if (shell_ >= 0) close(shell_);
  }
  SlowTerminal(const SlowTerminal&) = delete;
  SlowTerminal& operator=(const SlowTerminal&) = delete;

  bool Start(const std::string& program, const std::string& lpt1) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
    const std::string slave = ptsname(master_);
    shell_ = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (shell_ < 0) return false;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(shell_, TIOCSWINSZ, &ws);
    const std::string lpt1_env = "LPT1=" + lpt1;
    std::string path_env = std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "/bin");
    started_ms_ = NowMs();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);  // the controlling terminal
      if (fd < 0) _exit(127);
      for (int i = 0; i < 3; ++i) dup2(fd, i);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) signal(sig, SIG_DFL);
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      const char* argv[] = {program.c_str(), nullptr};
      const char* envp[] = {"TERM=xterm-256color", "LANG=C.UTF-8", lpt1_env.c_str(),
                            path_env.c_str(), nullptr};
      execve(argv[0], const_cast<char**>(argv), const_cast<char**>(envp));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Reads the program's output for up to `ms`, schedules an answer for
  // each request seen, and sends the answers that are due.
  void Pump(int ms) {
    double end = NowMs() + ms;
    do {
      double now = NowMs();
      int wait = static_cast<int>(end - now);
      if (!due_.empty()) wait = std::min<int>(wait, static_cast<int>(due_.front() - now));
      if (!tails_.empty()) wait = std::min<int>(wait, static_cast<int>(tails_.front() - now));
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, std::max(wait, 0)) > 0 && (p.revents & POLLIN)) {
        char buf[8192];
        for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) {
          // A request split across reads is found once, never twice.
          constexpr size_t kOverlap = sizeof kStatusRequest - 2;
          size_t from = output_.size() >= kOverlap ? output_.size() - kOverlap : 0;
          output_.append(buf, static_cast<size_t>(n));
          for (size_t at = output_.find(kStatusRequest, from); at != std::string::npos;
               at = output_.find(kStatusRequest, at + 1)) {
            if (answer_ms_ != kNever) due_.push_back(NowMs() + answer_ms_);
          }
        }
      }
      while (!due_.empty() && due_.front() <= NowMs()) {
        if (split_ms_ >= 0) {
          Type(std::string(kAnswer, 1));
          tails_.push_back(NowMs() + split_ms_);
        } else {
          Type(kAnswer);
        }
        due_.pop_front();
      }
      while (!tails_.empty() && tails_.front() <= NowMs()) {
        Type(kAnswer + 1);
        tails_.pop_front();
        ++split_answers_;
      }
      Reap();
    } while (NowMs() < end);
  }
  // Pumps until `done` or timeout_ms.
  template <typename Done>
  bool PumpUntil(Done done, int timeout_ms) {
    double end = NowMs() + timeout_ms;
    while (!done() && NowMs() < end) Pump(10);
    return done();
  }

  void Type(const std::string& bytes) {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }
  void Kill(int sig) { kill(pid_, sig); }
  // From now each answer comes split after its ESC, the rest `ms` later
  // (a slow link).
  void SplitAnswersAfterEsc(int ms) { split_ms_ = ms; }
  int SplitAnswersSent() const { return split_answers_; }

  // The shell takes the terminal back: its own modes, so that what the
  // terminal sends can be read at once. Then every answer still due is
  // sent, and what the shell would read is returned.
  std::string LeftForTheShell() {
    termios t;
    tcgetattr(shell_, &t);
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(shell_, TCSANOW, &t);
    while (!due_.empty()) Pump(static_cast<int>(std::max<double>(due_.back() - NowMs(), 0)) + 10);
    Pump(300);  // the last answer on its way
    std::string left;
    char buf[512];
    for (ssize_t n; (n = read(shell_, buf, sizeof buf)) > 0;)
      left.append(buf, static_cast<size_t>(n));
    return left;
  }

  // The terminal's modes as the program found them: lines edited and
  // echoed, as a shell's terminal starts.
  bool ModesGivenBack() const {
    termios t;
    return tcgetattr(shell_, &t) == 0 && (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }
  bool Ended() const { return ending_.ended; }
  int Code() const { return ending_.code; }
  int Signal() const { return ending_.signal; }
  double EndedMs() const { return ended_ms_; }
  double StartedMs() const { return started_ms_; }
  const std::string& Output() const { return output_; }
  size_t Requests() const { return Count(output_, kStatusRequest); }

 private:
  void Reap() {
    if (ending_.ended || pid_ <= 0) return;
    if (Reaped(pid_, ending_)) {
      ended_ms_ = NowMs();
      // What it wrote after the last read is still in the terminal.
      char buf[8192];
      for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;)
        output_.append(buf, static_cast<size_t>(n));
    }
  }

  int answer_ms_;
  int master_ = -1, shell_ = -1;
  pid_t pid_ = -1;
  Ending ending_;
  double started_ms_ = 0, ended_ms_ = 0;
  std::string output_;
  std::deque<double> due_;
  int split_ms_ = -1;
  std::deque<double> tails_;  // when the rest of a split answer is due
  int split_answers_ = 0;
};

const MenuProgram& kProgram = kPrograms[0];

struct SlowCase {
  const char* name;
  int answer_ms;     // kNever: no answer at all
  int esc_after_ms;  // from the start, at the earliest once the list is shown
};

const SlowCase kSlowCases[] = {
    {"answers_at_once", 0, 0},
    {"answers_after_200ms", 200, 0},
    {"answers_after_400ms", 400, 0},
    {"answers_after_1000ms", 1000, 0},
    // Ended before its first answer could come, and well after it.
    {"answers_after_1000ms_ended_late", 1000, 2500},
    {"never_answers", kNever, 0},
    {"never_answers_ended_late", kNever, kNoAnswerMs + 500},
};

class SlowTerminals : public testing::TestWithParam<SlowCase> {};

TEST_P(SlowTerminals, LeaveNothingOfTheAnswerForTheShell) {
  const SlowCase& c = GetParam();
  TempDir dir;
  SlowTerminal term(c.answer_ms);
  ASSERT_TRUE(term.Start(kProgram.path, dir.Path() + "/lpt1.out"));
  ASSERT_TRUE(
      term.PumpUntil([&] { return term.Output().find("P2200XE") != std::string::npos; }, kWaitMs))
      << term.Output();
  term.PumpUntil([&] { return NowMs() - term.StartedMs() >= c.esc_after_ms; },
                 c.esc_after_ms + kWaitMs);
  const double esc_ms = NowMs();
  term.Type(kEsc);
  ASSERT_TRUE(term.PumpUntil([&] { return term.Ended(); }, 2 * kNoAnswerMs + kWaitMs));
  EXPECT_EQ(term.Code(), 0);
  // A terminal that answers at once is not waited for as a silent one is,
  // even when Esc comes right after the start (a bound, not a measure).
  if (c.answer_ms == 0) {
    EXPECT_LT(term.EndedMs() - esc_ms, kNoAnswerMs / 2);
  }
  EXPECT_NE(term.Output().find("\x1b[?1049l"), std::string::npos);  // the screen given back
  EXPECT_TRUE(term.ModesGivenBack());
  EXPECT_EQ(Hex(term.LeftForTheShell()), "");
  if (c.answer_ms == kNever && c.esc_after_ms > kNoAnswerMs) {
    EXPECT_EQ(term.Requests(), 1u);  // the one at the start; nothing asked at the end
  }
}

INSTANTIATE_TEST_SUITE_P(Delays, SlowTerminals, testing::ValuesIn(kSlowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer to the request at the start split after its ESC by far more
// than the Esc delay: while an answer is due, that ESC waits for the rest
// (within the bound learnt for the answer), and is never taken for Esc, so
// the list stays up and the keys after it act in it.
TEST(SlowTerminal, AnAnswerSplitAfterItsEscIsNoEsc) {
  TempDir dir;
  SlowTerminal term(0);
  term.SplitAnswersAfterEsc(300);
  ASSERT_TRUE(term.Start(kProgram.path, dir.Path() + "/lpt1.out"));
  ASSERT_TRUE(term.PumpUntil([&] { return term.SplitAnswersSent() == 1; }, kWaitMs))
      << term.Output();
  term.Type(std::string(kDown) + kEnter);
  ASSERT_TRUE(term.PumpUntil([&] { return term.Ended(); }, 2 * kNoAnswerMs + kWaitMs));
  EXPECT_EQ(term.Code(), 0);
  EXPECT_EQ(Hex(ReadFile(dir.Path() + "/lpt1.out")), Hex(EntryBytes(*kProgram.catalogue, 2)));
  EXPECT_TRUE(term.ModesGivenBack());
  EXPECT_EQ(Hex(term.LeftForTheShell()), "");
}

// Ctrl-C while the program waits at its end for a terminal that is slow to
// answer: "^C" and 255 at once, the terminal given back, however often it
// is pressed.
struct BreakCase {
  const char* name;
  int presses;  // 0: SIGINT sent by kill
};

const BreakCase kBreakCases[] = {
    {"ctrl_c", 1},
    {"ctrl_c_three_times", 3},
    {"sigint_by_kill", 0},
};

class BreakDuringTheWaitAtTheEnd : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakDuringTheWaitAtTheEnd, EndsWithCtrlCAnd255) {
  const BreakCase& c = GetParam();
  TempDir dir;
  SlowTerminal term(kNever);
  ASSERT_TRUE(term.Start(kProgram.path, dir.Path() + "/lpt1.out"));
  ASSERT_TRUE(
      term.PumpUntil([&] { return term.Output().find("P2200XE") != std::string::npos; }, kWaitMs));
  term.Type(kEsc);
  // The request at the end is out: the program waits for its answer.
  ASSERT_TRUE(term.PumpUntil([&] { return term.Requests() == 2; }, kWaitMs));
  ASSERT_FALSE(term.Ended());
  const double pressed = NowMs();
  if (c.presses == 0) term.Kill(SIGINT);
  for (int i = 0; i < c.presses; ++i) term.Type("\x03");
  ASSERT_TRUE(term.PumpUntil([&] { return term.Ended(); }, kWaitMs));
  // Well before the wait would have ended by itself (a bound, not a measure).
  EXPECT_LT(term.EndedMs() - pressed, 1000);
  EXPECT_EQ(term.Code(), 255);
  EXPECT_TRUE(term.ModesGivenBack());
  const std::string& out = term.Output();
  size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  std::string after = out.substr(left + 8);
  EXPECT_EQ(after.rfind("^C\r\r\n", 0), 0u) << after;
  // A press that comes once the terminal is given back is the terminal's
  // to echo; the program says "^C" once.
  std::string rest = after.substr(std::min<size_t>(after.size(), 5));
  while (rest.rfind("^C", 0) == 0) rest.erase(0, 2);
  EXPECT_EQ(rest, "") << after;
  EXPECT_EQ(ReadFile(dir.Path() + "/lpt1.out"), "");
}

INSTANTIATE_TEST_SUITE_P(Presses, BreakDuringTheWaitAtTheEnd, testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal that ends the run while the answer to the request sent at the
// start is still on its way: the death waits for it a moment, as a normal
// end does, and leaves nothing of it for the shell.
struct DeathCase {
  const char* name;
  int sig;
  int times;
  int code;  // the exit code when it exits, else 0
};

const DeathCase kDeathCases[] = {
    {"sigterm", SIGTERM, 1, 0},
    {"sighup", SIGHUP, 1, 0},
    {"sigquit", SIGQUIT, 1, 0},
    {"third_sigint", SIGINT, 3, 255},
};

class DeathBeforeTheAnswer : public testing::TestWithParam<DeathCase> {};

TEST_P(DeathBeforeTheAnswer, LeavesNothingForTheShell) {
  const DeathCase& c = GetParam();
  TempDir dir;
  SlowTerminal term(50);
  ASSERT_TRUE(term.Start(kProgram.path, dir.Path() + "/lpt1.out"));
  ASSERT_TRUE(term.PumpUntil([&] { return term.Requests() == 1; }, kWaitMs)) << term.Output();
  for (int i = 0; i < c.times; ++i) term.Kill(c.sig);
  ASSERT_TRUE(term.PumpUntil([&] { return term.Ended(); }, kWaitMs));
  if (c.code) {
    EXPECT_EQ(term.Code(), c.code);
  } else {
    EXPECT_EQ(term.Signal(), c.sig);
  }
  EXPECT_TRUE(term.ModesGivenBack());
  EXPECT_EQ(Hex(term.LeftForTheShell()), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, DeathBeforeTheAnswer, testing::ValuesIn(kDeathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
