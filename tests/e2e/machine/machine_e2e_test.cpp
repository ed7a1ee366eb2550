// The virtual PC's own behaviour in a pseudo-terminal, through a probe
// program: stray standard error kept off the screen, a stuck program still
// ended by Ctrl-C, and LPT1 as a command or a connection that stops taking
// bytes, or outlives a program killed by a signal.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>

#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/process.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_expect.h"
#include "tests/support/test_case.h"

namespace e2e {
namespace {

using namespace tests;

bool StartProbe(PtyTerminal& pty, const char* probe, std::map<std::string, std::string> env = {}) {
  RunOptions options;
  options.env = std::move(env);
  options.env["VPC_PROBE"] = probe;
  return pty.Start({VPC_PROBE}, options) && pty.WaitForText("probe ready", kWaitMs);
}

using tests::WaitUntilGone;

// A command LPT1 feeds, which says its pid and then never reads.
struct StuckCommand {
  TempDir dir;
  std::string pid_file = dir.Path() + "/pid";
  std::string Lpt1() const { return "|echo $$ > '" + pid_file + "'; exec sleep 30"; }
  pid_t Pid(PtyTerminal& pty) const {
    pty.WaitFor([&] { return !ReadFile(pid_file).empty(); }, kWaitMs);
    const std::string text = ReadFile(pid_file);
    return text.empty() ? -1 : static_cast<pid_t>(std::stoi(text));
  }
};

TEST(MachineE2e, StrayStandardErrorWaitsUntilTheTerminalIsGivenBack) {
  PtyTerminal pty;
  ASSERT_TRUE(StartProbe(pty, "stderr"));
  pty.Settle(50, 500);
  EXPECT_FALSE(pty.ScreenContains("stray diagnostic"));
  pty.Send("k");
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(pty.End().code, 0);
  size_t left = pty.Output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(pty.Output().find("stray diagnostic", left), std::string::npos);
  EXPECT_EQ(pty.Output().find("stray diagnostic"), pty.Output().find("stray diagnostic", left));
}

TEST(MachineE2e, AProgramThatNeverAsksForAKeyEndsOnTheThirdCtrlC) {
  PtyTerminal pty;
  ASSERT_TRUE(StartProbe(pty, "busy"));
  // Presses a person makes, apart: signals that come together merge.
  pty.Send(kCtrlC);
  pty.Pump(100);
  pty.Send(kCtrlC);
  EXPECT_FALSE(pty.WaitForEnd(300));  // two are taken as Ctrl-Break for it to see
  EXPECT_TRUE(pty.AltScreen());
  pty.Send(kCtrlC);
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  // The same ending as a program that sees Ctrl-Break: "^C" and 255.
  EXPECT_TRUE(pty.End().exited);
  EXPECT_EQ(pty.End().code, 255);
  size_t left = pty.Output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(pty.Output().substr(left + 8), "^C\r\r\n");
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_TRUE(pty.CursorVisible());
  EXPECT_TRUE(pty.ModesLeftSet().empty());
}

// A command that stops reading: after VPC_LPT1_TIMEOUT seconds the write
// fails with 152, and the command is ended with the program.
TEST(MachineE2e, ACommandThatTakesNothingIsNotReadyAfterTheTimeout) {
  StuckCommand command;
  PtyTerminal pty;
  ASSERT_TRUE(StartProbe(pty, "flood", {{"LPT1", command.Lpt1()}, {"VPC_LPT1_TIMEOUT", "1"}}));
  const pid_t pid = command.Pid(pty);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(pty.WaitForEnd(10000));
  EXPECT_TRUE(pty.End().exited);
  EXPECT_EQ(pty.End().code, 152);
  const std::string after = AfterLeaving(pty);
  EXPECT_EQ(after.rfind("Runtime error 152 at 0000:4000.\r", 0), 0u) << after;
  EXPECT_NE(after.find("LPT1 (" + command.Lpt1() + "): not ready: nothing accepted for 1 s"),
            std::string::npos)
      << after;
  ExpectTerminalGivenBack(pty);
  EXPECT_TRUE(WaitUntilGone(pid));
}

// The same for a network printer that stops reading: a listener that never
// takes the connection off its queue, so the kernel's buffers fill up.
TEST(MachineE2e, AConnectionThatTakesNothingIsNotReadyAfterTheTimeout) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  PtyTerminal pty;
  ASSERT_TRUE(StartProbe(pty, "flood", {{"LPT1", lpt1}, {"VPC_LPT1_TIMEOUT", "1"}}));
  ASSERT_TRUE(pty.WaitForEnd(20000));
  close(listener);
  EXPECT_EQ(pty.End().code, 152);
  const std::string after = AfterLeaving(pty);
  EXPECT_NE(after.find("LPT1 (" + lpt1 + "): not ready: nothing accepted for 1 s"),
            std::string::npos)
      << after;
  ExpectTerminalGivenBack(pty);
}

// Ctrl-C while a write to a command is held: "^C", 255, at once, whatever
// the presses; the command is ended, not given the end of its input.
struct HeldBreak {
  const char* name;
  bool by_kill;
  int presses;
};
const HeldBreak kHeldBreaks[] = {
    {"ctrl_c_once", false, 1},
    {"ctrl_c_thrice", false, 3},
    {"kill_thrice", true, 3},
};

class CtrlCWhileACommandHoldsAWrite : public testing::TestWithParam<HeldBreak> {};

TEST_P(CtrlCWhileACommandHoldsAWrite, EndsItAndTheProgram) {
  const HeldBreak& c = GetParam();
  StuckCommand command;
  PtyTerminal pty;
  ASSERT_TRUE(StartProbe(pty, "flood", {{"LPT1", command.Lpt1()}, {"VPC_LPT1_TIMEOUT", "0"}}));
  const pid_t pid = command.Pid(pty);
  ASSERT_GT(pid, 0);
  pty.Settle(300, 2000);  // the pipe fills, the write is held
  for (int i = 0; i < c.presses; ++i) {
    if (c.by_kill) {
      pty.Kill(SIGINT);
      pty.Pump(30);
    } else {
      pty.Send(kCtrlC);
    }
  }
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(pty.End().exited);
  EXPECT_EQ(pty.End().code, 255);
  EXPECT_EQ(AfterLeaving(pty), "^C\r\r\n");
  ExpectTerminalGivenBack(pty);
  EXPECT_TRUE(WaitUntilGone(pid));
}

INSTANTIATE_TEST_SUITE_P(Presses, CtrlCWhileACommandHoldsAWrite, testing::ValuesIn(kHeldBreaks),
                         tests::CaseName());

// Killed by a signal while a command takes the printer's bytes: the command
// is killed first, and never sees an end of input it could take for a
// finished job.
struct Death {
  const char* name;
  int sig;
};
const Death kDeaths[] = {{"sigterm", SIGTERM}, {"sighup", SIGHUP}, {"sigsegv", SIGSEGV}};

class KilledWhileACommandRuns : public testing::TestWithParam<Death> {};

TEST_P(KilledWhileACommandRuns, TheCommandSeesNoEndOfInput) {
  TempDir dir;
  const std::string got = dir.Path() + "/got", clean = dir.Path() + "/ended-cleanly";
  PtyTerminal pty;
  ASSERT_TRUE(StartProbe(pty, "print", {{"LPT1", "|cat > '" + got + "'; touch '" + clean + "'"}}));
  ASSERT_TRUE(pty.WaitFor([&] { return ReadFile(got) == "half a job"; }, kWaitMs));
  pty.Kill(GetParam().sig);
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_FALSE(pty.End().exited);
  EXPECT_EQ(pty.End().signal, GetParam().sig);
  ExpectTerminalGivenBack(pty);
  // An end of input would have it touch the file at once.
  usleep(500 * 1000);
  EXPECT_FALSE(FileExists(clean));
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileACommandRuns, testing::ValuesIn(kDeaths),
                         tests::CaseName());

}  // namespace
}  // namespace e2e
