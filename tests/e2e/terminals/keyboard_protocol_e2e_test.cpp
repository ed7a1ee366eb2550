// p2200menu in a terminal that speaks the progressive keyboard protocol as
// kitty does (the pty driver answers its query and keeps its stack): the
// protocol is pushed once the terminal has answered, Esc, Ctrl-C and
// Ctrl-Z come as key reports and do what they do elsewhere, and every way
// out pops it. A terminal that does not answer the query is left alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

const MenuProgram& kProgram = kPrograms[0];
constexpr char kEscReport[] = "\x1b[27u";

RunOptions Kitty() {
  RunOptions options;
  options.keyboard_protocol = true;
  return options;
}

// The protocol was popped before the alternate screen was left: the pop
// belongs to the alternate screen's stack.
void ExpectPoppedBeforeLeaving(const PtyTerminal& pty) {
  EXPECT_EQ(pty.Keyboard().Flags(), 0);
  const std::string& out = pty.Output();
  const size_t pop = out.rfind("\x1b[<u");
  const size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(pop, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(pop, left);
}

class KeyboardProtocolRun : public testing::Test {
 protected:
  // The list is up and the terminal has been told to send key reports.
  bool Pushed() {
    return run_.Ready() &&
           run_.pty.WaitFor([&] { return run_.pty.Keyboard().Flags() == 1; }, kWaitMs);
  }
  MenuRun run_{kProgram, {}, Kitty()};
};

TEST_F(KeyboardProtocolRun, EscAsAKeyReportSendsWhatIsTaggedAndEnds) {
  ASSERT_TRUE(Pushed()) << run_.pty.ScreenText();
  run_.pty.Send(std::string(kDown) + kSpace + kEscReport);
  ASSERT_TRUE(run_.pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(run_.pty.End().exited);
  EXPECT_EQ(run_.pty.End().code, 0);
  EXPECT_EQ(Hex(run_.Sent()), Hex(EntryBytes(*kProgram.catalogue, 2)));
  EXPECT_EQ(run_.pty.Keyboard().Pushes(), 1);
  ExpectPoppedBeforeLeaving(run_.pty);
  ExpectTerminalGivenBack(run_.pty);
  EXPECT_EQ(AfterLeaving(run_.pty), "");
}

// Ctrl-C as a key report: the tty sends no SIGINT, the program still ends
// as Ctrl-C ends it. Lock keys change nothing.
TEST_F(KeyboardProtocolRun, CtrlCAsAKeyReportEndsWithCtrlCAnd255) {
  for (const char* report : {"\x1b[99;5u", "\x1b[99;69u"}) {
    SCOPED_TRACE(Hex(report));
    MenuRun run(kProgram, {}, Kitty());
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(run.pty.WaitFor([&] { return run.pty.Keyboard().Flags() == 1; }, kWaitMs));
    run.pty.Send(std::string(kSpace) + report);
    ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
    EXPECT_TRUE(run.pty.End().exited);
    EXPECT_EQ(run.pty.End().code, 255);
    EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
    EXPECT_EQ(run.Sent(), "");
    ExpectPoppedBeforeLeaving(run.pty);
    ExpectTerminalGivenBack(run.pty);
  }
}

// Ctrl-Z as a key report stops the program with the protocol popped; the
// resume pushes it again. (Its process group has no shell to stop it for,
// so it goes on at once, as after a SIGTSTP from kill.)
TEST_F(KeyboardProtocolRun, CtrlZAsAKeyReportStopsAndTheResumePushesAgain) {
  ASSERT_TRUE(Pushed());
  const size_t before = run_.pty.Output().size();
  run_.pty.Send("\x1b[122;5u");
  ASSERT_TRUE(run_.pty.WaitFor([&] { return run_.pty.Keyboard().Pushes() == 2; }, kWaitMs));
  const std::string after = run_.pty.Output().substr(before);
  const size_t pop = after.find("\x1b[<u");
  const size_t left = after.find("\x1b[?1049l");
  const size_t back = after.find("\x1b[?1049h");
  const size_t push = after.find("\x1b[>1u");
  ASSERT_NE(pop, std::string::npos);
  EXPECT_LT(pop, left);
  EXPECT_LT(left, back);
  EXPECT_LT(back, push);
  EXPECT_EQ(run_.pty.Keyboard().Flags(), 1);
  ASSERT_TRUE(run_.Finish(kEscReport));
  EXPECT_EQ(run_.pty.End().code, 0);
  ExpectPoppedBeforeLeaving(run_.pty);
}

// A signal from outside gives the terminal back with the protocol popped.
TEST_F(KeyboardProtocolRun, ATerminatingSignalPopsIt) {
  ASSERT_TRUE(Pushed());
  run_.pty.Kill(SIGTERM);
  ASSERT_TRUE(run_.pty.WaitForEnd(kWaitMs));
  EXPECT_FALSE(run_.pty.End().exited);
  EXPECT_EQ(run_.pty.End().signal, SIGTERM);
  ExpectPoppedBeforeLeaving(run_.pty);
  ExpectTerminalGivenBack(run_.pty);
}

// Without an answer to the query nothing is pushed, and Esc is the lone
// byte it always was.
TEST(KeyboardProtocolUnspoken, NothingIsPushedAndEscStillEnds) {
  MenuRun run(kProgram);
  ASSERT_TRUE(run.Ready());
  run.pty.Settle();
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_NE(run.pty.Output().find("\x1b[?u"), std::string::npos);  // asked
  EXPECT_EQ(run.pty.Output().find("\x1b[>1u"), std::string::npos);
  EXPECT_EQ(run.pty.Output().find("\x1b[<u"), std::string::npos);
}

}  // namespace
}  // namespace e2e
