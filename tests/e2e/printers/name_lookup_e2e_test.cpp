// Host names that do not resolve in time: p2200menu in a pseudo-terminal,
// LPT1 naming a network printer or CUPS_SERVER a scheduler by a name the
// real resolver asks a name server about, one that never answers
// (silent_name_server.h). The name server holds the resolver 30 s, far
// longer than every bound of the program's.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/e2e/menu_run.h"
#include "tests/support/silent_name_server.h"

namespace e2e {
namespace {

const MenuProgram& kP2200 = kPrograms[0];
constexpr int kResolverWaitS = 30;

struct SlowName {
  const char* name;
  const char* lpt1;
  const char* cups_server;  // CUPS_SERVER, or nullptr
  const char* reason;       // the notice's words after "LPT1 (...): "
};

const SlowName kSlowNames[] = {
    {"socket", "socket://printer.lan:9100", nullptr,
     "printer.lan: the name could not be looked up in 2 s"},
    {"cups_server", "cups:dotmatrix", "cupshost.lan:631",
     "the CUPS scheduler (cupshost.lan:631) cannot be reached: the name cupshost.lan could not "
     "be looked up in 2 s"},
};

class SlowNames : public testing::TestWithParam<SlowName> {
 protected:
  void SetUp() override {
    if (!dns_.Ready()) GTEST_SKIP() << "no name server of the test's own: " << dns_.WhyNot();
  }
  std::map<std::string, std::string> Env(const char* timeout) const {
    std::map<std::string, std::string> env = {{"VPC_LPT1_TIMEOUT", timeout}};
    if (GetParam().cups_server != nullptr) {
      env["CUPS_SERVER"] = GetParam().cups_server;
      env["CUPS_SERVERROOT"] = dir_.Path();  // no client.conf of the machine's
      env["HOME"] = dir_.Path();
    }
    return env;
  }

  tests::SilentNameServer dns_{kResolverWaitS};
  TempDir dir_;
};

// The list comes up at once (the CUPS look at the start waits a second at
// most); the first send waits the LPT1 timeout for the name, saying on the
// last row that it connects, and is not ready, in words that name the name.
TEST_P(SlowNames, TheListComesUpAndTheSendIsNotReadyInTime) {
  const SlowName& c = GetParam();
  MenuRun run(kP2200, Env("2"), {}, c.lpt1);
  ASSERT_TRUE(run.Ready()) << "the screen stayed blank:\n" << run.pty.ScreenText();
  run.pty.Send(kEnter);
  if (c.cups_server == nullptr) {
    EXPECT_TRUE(run.pty.WaitForText("Connecting to the printer (Ctrl-C stops it)", kWaitMs))
        << run.pty.ScreenText();
  }
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs)) << "still waiting for the name";
  EXPECT_GT(dns_.Queries(), 0) << "the resolver never asked";
  EXPECT_EQ(run.pty.End().code, 152);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("Runtime error 152 at 0001:4000.\r", 0), 0u) << after;
  EXPECT_NE(after.find(std::string("p2200menu: LPT1 (") + c.lpt1 + "): " + c.reason),
            std::string::npos)
      << after;
}

// With no LPT1 timeout, the wait for the name is ended by Ctrl-C at once.
TEST_P(SlowNames, CtrlCEndsTheWaitForTheName) {
  MenuRun run(kP2200, Env("0"), {}, GetParam().lpt1);
  ASSERT_TRUE(run.Ready()) << "the screen stayed blank:\n" << run.pty.ScreenText();
  run.pty.Send(kEnter);
  run.pty.Settle(300, 1500);
  ASSERT_TRUE(run.pty.Running());
  run.pty.Send(kCtrlC);
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs)) << "Ctrl-C waited for the name";
  EXPECT_EQ(run.pty.End().code, 255);
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
}

INSTANTIATE_TEST_SUITE_P(Unanswered, SlowNames, testing::ValuesIn(kSlowNames), CaseName());

}  // namespace
}  // namespace e2e
