// How a CUPS job ends when the run does not end normally: p2200menu in a
// pseudo-terminal, a private cupsd with a raw queue whose device is a TCP
// listener, reached through a proxy that holds every chunk back for tens of
// milliseconds each way, as a scheduler on a LAN or a slow host is.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/support/delaying_proxy.h"
#include "tests/support/print_servers.h"

namespace e2e {
namespace {

const MenuProgram& kP2200 = kPrograms[0];
// A job is settled (printed or cancelled) some moments after the run ends.
constexpr int kSettleMs = 15000;

class CupsJobEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
    std::string why;
    ASSERT_TRUE(cupsd_.Start(why)) << why;
    ASSERT_GT(device_.Port(), 0);
    ASSERT_TRUE(cupsd_.AddRawQueue("dotmatrix", device_.Port()));
  }
  // The clients' variables, the scheduler reached at `server`.
  std::map<std::string, std::string> Env(const std::string& server) const {
    std::map<std::string, std::string> env = cupsd_.ClientEnvironment();
    env["CUPS_SERVER"] = server;
    return env;
  }
  // Waits until no job is left pending, held or printing; true when none is.
  bool Settled() const {
    const double end = tests::NowMs() + kSettleMs;
    while (tests::NowMs() < end) {
      if (cupsd_.ToolOutput("lpstat -o 2>/dev/null").empty()) return true;
      usleep(50000);
    }
    return false;
  }

  tests::PrivateCupsd cupsd_;
  tests::RawListener device_;
};

// Ctrl-C as the run finishes its job, with the scheduler some way off: the
// press is written to the terminal at the very moment the proxy takes the
// request it names, before the scheduler has it, so that the program has it
// in its input long before any answer comes back. The scheduler is never
// silent long enough for libcups to ask whether to go on.
struct FinishBreak {
  const char* name;
  int delay_ms;         // each way
  const char* request;  // what the program is sending when Ctrl-C comes
  bool released;        // the job had been let go to print by then
};

const FinishBreak kFinishBreaks[] = {
    // The document's end (the last chunk of its body).
    {"document_end_30ms", 30, "\r\n0\r\n\r\n", false},
    {"document_end_80ms", 80, "\r\n0\r\n\r\n", false},
    // The release of the complete job.
    {"release_80ms", 80, "POST /jobs/", true},
};

class CtrlCWhileFinishing : public CupsJobEnd, public testing::WithParamInterface<FinishBreak> {};

TEST_P(CtrlCWhileFinishing, StopsTheRunAndTheJob) {
  const FinishBreak& c = GetParam();
  tests::DelayingProxy proxy(cupsd_.Server(), c.delay_ms);
  ASSERT_FALSE(proxy.Server().empty());
  MenuRun run(kP2200, Env(proxy.Server()), {}, "cups:dotmatrix");
  // One byte: a single write to the terminal, from the proxy's thread.
  proxy.When(c.request, [&] { run.pty.Send(kCtrlC); });
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(kEnter)) << run.pty.ScreenText();
  ASSERT_TRUE(proxy.Acted()) << "the request never came";
  EXPECT_EQ(run.pty.End().code, 255);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("^C\r\r\n", 0), 0u) << after;
  ASSERT_TRUE(Settled()) << cupsd_.ToolOutput("lpstat -o");
  const std::vector<std::string> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string id = jobs[0].substr(0, jobs[0].find(' '));
  if (c.released) {
    // It may have printed: the notice names it and says what became of it.
    EXPECT_NE(after.find("p2200menu: LPT1 (cups:dotmatrix): job " + id), std::string::npos)
        << after;
  } else {
    EXPECT_EQ(after, "^C\r\r\n");
    EXPECT_EQ(device_.Accepted(), 0u) << "the job printed";
  }
}

INSTANTIATE_TEST_SUITE_P(Delayed, CtrlCWhileFinishing, testing::ValuesIn(kFinishBreaks),
                         CaseName());

// SIGTERM or SIGHUP (the terminal window closed) as the held job is being
// released, the release itself held back so that it never reaches the
// scheduler: the death cancels the job within its second, or, when the
// scheduler does not take the cancel either, names the job left held.
struct DeathAtRelease {
  const char* name;
  int sig;
  bool cancel_arrives;
};

const DeathAtRelease kDeathsAtRelease[] = {
    {"sigterm", SIGTERM, true},
    {"sighup", SIGHUP, true},
    {"sigterm_cancel_unanswered", SIGTERM, false},
};

class DeathWhileReleasing : public CupsJobEnd,
                            public testing::WithParamInterface<DeathAtRelease> {};

TEST_P(DeathWhileReleasing, CancelsTheHeldJobOrNamesIt) {
  const DeathAtRelease& c = GetParam();
  tests::DelayingProxy proxy(cupsd_.Server(), 30);
  ASSERT_FALSE(proxy.Server().empty());
  MenuRun run(kP2200, Env(proxy.Server()), {}, "cups:dotmatrix");
  double signalled_ms = 0;
  proxy.When(
      "POST /jobs/",
      [&] {
        signalled_ms = tests::NowMs();
        run.pty.Kill(c.sig);
      },
      c.cancel_arrives ? tests::DelayingProxy::Hold::kThatConnection
                       : tests::DelayingProxy::Hold::kEverything);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(kEnter);
  ASSERT_TRUE(run.pty.WaitForEnd(3 * kWaitMs)) << run.pty.ScreenText();
  ASSERT_TRUE(proxy.Acted()) << "the release never came";
  RecordProperty("death_ms", static_cast<int>(tests::NowMs() - signalled_ms));
  EXPECT_EQ(run.pty.End().signal, c.sig);
  const std::vector<std::string> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string id = jobs[0].substr(0, jobs[0].find(' '));
  const std::string notice = "p2200menu: LPT1 (cups:dotmatrix): job " + id +
                             " is held and will not print; cancel " + id + " removes it";
  const std::string shown = run.pty.Output();
  if (c.cancel_arrives) {
    EXPECT_TRUE(Settled()) << cupsd_.ToolOutput("lpstat -o");
    EXPECT_EQ(shown.find(notice), std::string::npos) << AfterLeaving(run.pty);
  } else {
    EXPECT_NE(cupsd_.ToolOutput("lpstat -l -o").find("job-hold-until-specified"),
              std::string::npos);
    EXPECT_NE(shown.find(notice), std::string::npos) << AfterLeaving(run.pty);
  }
  EXPECT_EQ(device_.Accepted(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, DeathWhileReleasing, testing::ValuesIn(kDeathsAtRelease),
                         CaseName());

}  // namespace
}  // namespace e2e
