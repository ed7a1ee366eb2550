// The virtual PC's own behaviour in a pseudo-terminal, through a probe
// program: stray standard error kept off the screen, and a stuck program
// still ended by Ctrl-C.
#include <gtest/gtest.h>

#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/pty_terminal.h"

namespace e2e {
namespace {

using namespace termtest;

bool StartProbe(PtyTerminal& pty, const char* probe) {
  RunOptions options;
  options.env["VPC_PROBE"] = probe;
  return pty.Start({VPC_PROBE}, options) && pty.WaitForText("probe ready", kWaitMs);
}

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

}  // namespace
}  // namespace e2e
