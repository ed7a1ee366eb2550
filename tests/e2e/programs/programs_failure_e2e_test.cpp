// The ways p2200menu and kx1180menu end early or cannot start: a printer
// that refuses the bytes or is not there, Ctrl-C, no terminal, a terminal
// too small for the PC's screen.
#include <gtest/gtest.h>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

struct PrinterCase {
  const char* name;
  const char* lpt1;
  std::string keys;
  const char* report;  // nullptr: a normal end
  int code;
};

const PrinterCase kPrinterCases[] = {
    // A device that takes nothing: out of paper, on entry 1 (Form Feed).
    {"full_device", "/dev/full", kEnter, "Runtime error 159 at 0001:4000.", 159},
    // No such device: its open failed with 2, reported at the first tagged entry.
    {"no_device_tagged", "/dev/nonexistent-lp0",
     std::string(kDown) + kDown + kSpace + kDown + kSpace + kEsc, "Runtime error 002 at 0003:3C00.",
     2},
    {"no_device_untagged", "/dev/nonexistent-lp0", kEsc, nullptr, 0},
};

class PrinterFailures : public testing::TestWithParam<std::tuple<MenuProgram, PrinterCase>> {};

TEST_P(PrinterFailures, ReportAfterTheTerminalIsGivenBack) {
  const auto& [program, c] = GetParam();
  MenuRun run(program, {}, {}, c.lpt1);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(c.keys));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, c.code);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  if (c.report == nullptr) {
    EXPECT_EQ(after, "");
    return;
  }
  // First thing on the user's screen, once, on a line of its own.
  EXPECT_EQ(after.rfind(std::string(c.report) + "\r", 0), 0u) << after;
  EXPECT_EQ(run.pty.Output().find("Runtime error"), run.pty.Output().rfind("Runtime error"));
  EXPECT_TRUE(run.pty.ScreenContains(c.report)) << run.pty.ScreenText();
  ExpectCleared(run.pty);  // the report on a clean screen
}

INSTANTIATE_TEST_SUITE_P(Both, PrinterFailures,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kPrinterCases)),
                         CaseName());

class EarlyEnds : public testing::TestWithParam<MenuProgram> {};

TEST_P(EarlyEnds, CtrlCEndsWith255AndSendsNothing) {
  const MenuProgram& p = GetParam();
  MenuRun run(p);
  ASSERT_TRUE(run.Ready());
  run.pty.Send(kSpace);  // tagged, but never sent
  ASSERT_TRUE(
      run.pty.WaitFor([&] { return run.pty.CellAt(kTop, p.left + 1).glyph == "√"; }, kWaitMs));
  ASSERT_TRUE(run.Finish(kCtrlC));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 255);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
  EXPECT_FALSE(FileExists(run.Lpt1()));  // found at the start, made only when sent to
  EXPECT_EQ(run.Sent(), "");
  ExpectTerminalGivenBack(run.pty);
  ExpectCleared(run.pty);
}

TEST_P(EarlyEnds, WithoutATerminalSaysSoAndSendsNothing) {
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/lpt1.out";
  DetachedRun run = RunDetached({GetParam().path}, {{"LPT1", lpt1}}, kWaitMs);
  ASSERT_TRUE(run.ending.ended);
  EXPECT_TRUE(run.ending.exited);
  EXPECT_NE(run.ending.code, 0);
  EXPECT_NE(run.err.find(std::string(GetParam().name) + ": needs a terminal"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(FileExists(lpt1));
}

struct SmallCase {
  const char* name;
  int rows, cols;
  bool frame_visible;  // rows 2 to 23 and columns up to 53 fit
};

class SmallTerminals : public testing::TestWithParam<std::tuple<MenuProgram, SmallCase>> {};

TEST_P(SmallTerminals, SaySoAndStillWork) {
  const auto& [p, size] = GetParam();
  RunOptions options;
  options.rows = size.rows;
  options.cols = size.cols;
  MenuRun run(p, {}, options);
  // The size needed comes first: it shows in the narrowest terminal too.
  const std::string kMessage =
      std::string("80x25 needed: terminal too small").substr(0, static_cast<size_t>(size.cols));
  ASSERT_TRUE(run.pty.WaitForText(kMessage, kWaitMs)) << run.pty.ScreenText();
  EXPECT_NE(run.pty.RowText(size.rows - 1).find(kMessage), std::string::npos);
  if (size.frame_visible) {
    ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  }
  // Keys still work while it is too small.
  run.pty.Send(kSpace);
  run.pty.Settle(100);
  // Big enough again: the whole screen, the tag shown.
  run.pty.Resize(25, 80);
  ASSERT_TRUE(run.pty.WaitFor([&] { return !run.pty.ScreenContains(kMessage); }, kWaitMs));
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  EXPECT_EQ(run.pty.CellAt(kTop, p.left + 1).glyph, "√");
  run.pty.Resize(size.rows, size.cols);
  ASSERT_TRUE(run.pty.WaitForText(kMessage, kWaitMs));
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(run.Sent()), Hex(EntryBytes(*p.catalogue, 1)));
  ExpectTerminalGivenBack(run.pty);
}

INSTANTIATE_TEST_SUITE_P(Both, SmallTerminals,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::Values(SmallCase{"60x20", 20, 60, false},
                                                          SmallCase{"80x24", 24, 80, true},
                                                          SmallCase{"20x5", 5, 20, false})),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(Both, EarlyEnds, testing::ValuesIn(kPrograms), CaseName());

}  // namespace
}  // namespace e2e
