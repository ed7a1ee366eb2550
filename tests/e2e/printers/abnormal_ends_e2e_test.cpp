// A run ended by a signal in the middle of its job must not look like a
// complete job to the printer: p2200menu in a pseudo-terminal sends three
// entries to a network printer, a command or a CUPS queue, and is killed
// (SIGTERM, SIGHUP as when the terminal window is closed, SIGKILL) before
// it finishes the job. To catch it there every time, the terminal's output
// is held once the list is drawn: the program sends the entries, then waits
// at its first frame after them, the job sent but not finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/e2e/menu_run.h"
#include "tests/support/print_servers.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

const MenuProgram& kP2200 = kPrograms[0];

std::string ThreeEntries() {
  return EntryBytes(*kP2200.catalogue, 1) + EntryBytes(*kP2200.catalogue, 2) +
         EntryBytes(*kP2200.catalogue, 3);
}

// The program waits and uses no time: two looks a while apart find its CPU
// time unchanged and it asleep.
bool Asleep(const PtyTerminal& pty) {
  std::ifstream stat("/proc/" + std::to_string(pty.Pid()) + "/stat");
  std::string text;
  std::getline(stat, text);
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}
bool WaitUntilWaiting(PtyTerminal& pty) {
  for (const double end = NowMs() + 3 * kWaitMs; NowMs() < end;) {
    const double cpu = pty.CpuMs();
    usleep(150000);
    if (Asleep(pty) && pty.CpuMs() == cpu) return true;
  }
  return false;
}

enum class Form { kSocket, kCommand, kCups };

struct AbnormalEnd {
  const char* name;
  Form form;
  int sig;
};

const AbnormalEnd kAbnormalEnds[] = {
    {"socket_sigterm", Form::kSocket, SIGTERM}, {"socket_sighup", Form::kSocket, SIGHUP},
    {"socket_sigkill", Form::kSocket, SIGKILL}, {"command_sigterm", Form::kCommand, SIGTERM},
    {"command_sighup", Form::kCommand, SIGHUP}, {"command_sigkill", Form::kCommand, SIGKILL},
    {"cups_sigterm", Form::kCups, SIGTERM},     {"cups_sighup", Form::kCups, SIGHUP},
    {"cups_sigkill", Form::kCups, SIGKILL},
};

class AbnormalEnds : public testing::TestWithParam<AbnormalEnd> {
 protected:
  void SetUp() override {
    ASSERT_GT(device_.Port(), 0);
    if (GetParam().form != Form::kCups) return;
    if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
    std::string why;
    ASSERT_TRUE(cupsd_.Start(why)) << why;
    ASSERT_TRUE(cupsd_.AddRawQueue("dotmatrix", device_.Port()));
  }

  // The printer of the socket form, the CUPS queue's device.
  tests::RawListener device_;
  tests::PrivateCupsd cupsd_;
  TempDir dir_;
};

TEST_P(AbnormalEnds, LeaveNoCompleteJob) {
  const AbnormalEnd& c = GetParam();
  const std::string got = dir_.Path() + "/got", pid = dir_.Path() + "/pid";
  const std::string complete = dir_.Path() + "/complete";
  std::string lpt1;
  std::map<std::string, std::string> env;
  switch (c.form) {
    case Form::kSocket:
      lpt1 = "socket://127.0.0.1:" + std::to_string(device_.Port());
      break;
    case Form::kCommand:
      // A command that acts once its input has ended, as lp does.
      lpt1 = "|echo $$ > '" + pid + "'; cat > '" + got + "' && touch '" + complete + "'";
      break;
    case Form::kCups:
      lpt1 = "cups:dotmatrix";
      env = cupsd_.ClientEnvironment();
      break;
  }
  MenuRun run(kP2200, env, {}, lpt1);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(std::string(kSpace) + kDown + kSpace + kDown + kSpace);
  ASSERT_TRUE(run.pty.WaitFor(
      [&] { return run.pty.CellAt(kTop + 2, kP2200.left + 1).glyph == "√"; }, kWaitMs))
      << run.pty.ScreenText();
  run.pty.Settle(100, 1000);
  ASSERT_TRUE(run.pty.HoldOutput(true));
  run.pty.Send(kEnter);
  // The job is on its way, and the program waits at the terminal.
  if (c.form == Form::kSocket) {
    ASSERT_TRUE(device_.WaitForBytes(ThreeEntries().size(), kWaitMs));
  }
  if (c.form == Form::kCommand) {
    ASSERT_TRUE(
        run.pty.WaitFor([&] { return ReadFile(got).size() == ThreeEntries().size(); }, kWaitMs));
  }
  ASSERT_TRUE(WaitUntilWaiting(run.pty)) << "the program does not wait";

  run.pty.Kill(c.sig);
  ASSERT_TRUE(run.pty.WaitForEnd(3 * kWaitMs));
  EXPECT_EQ(run.pty.End().signal, c.sig);
  run.pty.HoldOutput(false);

  switch (c.form) {
    case Form::kSocket:
      ASSERT_TRUE(device_.WaitForEnded(1, kWaitMs));
      EXPECT_EQ(Hex(device_.Received()[0]), Hex(ThreeEntries()));
      EXPECT_TRUE(device_.Reset()[0]) << "closed cleanly, as a complete job";
      break;
    case Form::kCommand: {
      const pid_t shell = static_cast<pid_t>(std::stol(ReadFile(pid)));
      ASSERT_TRUE(tests::WaitUntilGone(shell, 3 * kWaitMs));
      EXPECT_FALSE(FileExists(complete)) << "the command took the end of its input";
      break;
    }
    case Form::kCups:
      // No job that waits, held or otherwise, nor one that printed.
      EXPECT_EQ(cupsd_.ToolOutput("lpstat -o"), "");
      EXPECT_EQ(device_.Accepted(), 0u);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, AbnormalEnds, testing::ValuesIn(kAbnormalEnds), CaseName());

}  // namespace
}  // namespace e2e
