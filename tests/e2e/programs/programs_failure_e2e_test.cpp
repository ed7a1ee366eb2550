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

// Standard output to a file or a pipe: the report and "^C" end in LF, as
// every other program's lines there.
struct RedirectCase {
  const char* name;
  const char* shell;  // $0 the program, $1 the file that gets what it shows
  std::string key;
  bool full_printer;  // LPT1 is /dev/full, else a file
  const char* shown;
  int code;
};

const RedirectCase kRedirectCases[] = {
    {"report_to_file", "exec \"$0\" >\"$1\"", kEnter, true, "Runtime error 159 at 0001:4000.\n",
     159},
    {"report_to_pipe", "\"$0\" | cat >\"$1\"", kEnter, true, "Runtime error 159 at 0001:4000.\n",
     0},
    // Ctrl-C reaches the whole foreground group, cat too: a file only.
    {"break_to_file", "exec \"$0\" >\"$1\"", kCtrlC, false, "^C\n", 255},
};

class Redirected : public testing::TestWithParam<std::tuple<MenuProgram, RedirectCase>> {};

TEST_P(Redirected, OutputEndsInLf) {
  const auto& [p, c] = GetParam();
  TempDir dir;
  const std::string shown = dir.Path() + "/shown";
  RunOptions options;
  options.env["LPT1"] = c.full_printer ? "/dev/full" : dir.Path() + "/lpt1.out";
  PtyTerminal pty;
  ASSERT_TRUE(pty.Start({"/bin/sh", "-c", c.shell, p.path, shown}, options));
  // The whole list up and the keys read (a tag shown), as a user meets it.
  ASSERT_TRUE(
      pty.WaitFor([&] { return pty.CellAt(kBottom - 1, p.right - 1).glyph == "┘"; }, kWaitMs))
      << pty.ScreenText();
  pty.Send(kSpace);
  ASSERT_TRUE(pty.WaitFor([&] { return pty.CellAt(kTop, p.left + 1).glyph == "√"; }, kWaitMs));
  pty.Send(c.key);
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(pty.End().exited);
  EXPECT_EQ(pty.End().code, c.code);
  EXPECT_EQ(ReadFile(shown), c.shown);
  ExpectTerminalGivenBack(pty);
}

INSTANTIATE_TEST_SUITE_P(Programs, Redirected,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kRedirectCases)),
                         CaseName());

// Text from outside (a setting's value, TERM, an argument) in a refusal:
// control characters escaped, bytes that are not characters as \xNN, cut at
// a character with "…", as LPT1's text is shown.
struct OutsideText {
  const char* name;
  std::map<std::string, std::string> env;
  std::vector<std::string> args;
  const char* shown;  // in the refusal
  bool cut;           // "…" ends the shown text
};

const std::string kHostile = "x\x1b]0;PWNED\a\x1b[2J";
const char* const kHostileShown = "x\\e]0;PWNED\\x07\\e[2J";
// 199 characters fit before the "…": the 199th is a two-byte one.
const std::string kLongUtf8 = std::string(198, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9";

std::vector<OutsideText> OutsideTextCases() {
  std::vector<OutsideText> cases;
  for (const char* name :
       {"VPC_ADAPTER", "VPC_ROWS", "VPC_MOUSE", "VPC_ESC_DELAY", "VPC_BLINK", "VPC_LPT1_TIMEOUT"}) {
    cases.push_back({name, {{name, kHostile}}, {}, nullptr, false});
  }
  cases.push_back({"long_value", {{"VPC_ROWS", std::string(10240, '5')}}, {}, "=5555", true});
  cases.push_back({"c1_bytes",
                   {{"VPC_BLINK",
                     "\xc2\x9b"
                     "2J\x9b"
                     "2J"}},
                   {},
                   "=\\xC2\\x9B2J\\x9B2J is not",
                   false});
  cases.push_back({"cut_utf8_value", {{"VPC_MOUSE", kLongUtf8}}, {}, "\xc3\xa9\u2026", true});
  cases.push_back({"option", {}, {"--" + kHostile}, "'--x\\e]0;PWNED\\x07\\e[2J'", false});
  cases.push_back({"c1_option",
                   {},
                   {"\xc2\x9b"
                    "2J"},
                   "'\\xC2\\x9B2J'",
                   false});
  cases.push_back({"cut_utf8_option", {}, {kLongUtf8}, "\xc3\xa9\u2026'", true});
  return cases;
}

class OutsideTexts : public testing::TestWithParam<std::tuple<MenuProgram, OutsideText>> {};

TEST_P(OutsideTexts, AreShownEscapedAndCut) {
  const auto& [p, c] = GetParam();
  std::vector<std::string> argv = {p.path};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  DetachedRun run = RunDetached(argv, c.env, kWaitMs);
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 1);
  const std::string shown = c.shown != nullptr ? c.shown : std::string("=") + kHostileShown;
  EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find_first_of("\x1b\a\x9b"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("\u2026") != std::string::npos, c.cut) << run.err;
  EXPECT_LT(run.err.size(), 600u);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, OutsideTexts,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(OutsideTextCases())),
                         CaseName());

// A TERM whose terminfo entry cannot move the cursor, named with escapes.
TEST_P(EarlyEnds, ATermThatCannotMoveTheCursorIsNamedEscaped) {
  TempDir dir;
  const std::string term = "bad\x1b]0;PWNED\a";
  const std::string source = dir.Path() + "/bad.src";
  std::ofstream(source) << term << "|a terminal without cursor addressing,\n\tam, cols#80,\n";
  ASSERT_EQ(std::system(("tic -o '" + dir.Path() + "' '" + source + "' 2>/dev/null").c_str()), 0);
  RunOptions options;
  options.term = term;
  options.env = {{"TERMINFO", dir.Path()}, {"LPT1", dir.Path() + "/lpt1.out"}};
  PtyTerminal pty;
  ASSERT_TRUE(pty.Start({GetParam().path}, options));
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(pty.End().code, 1);
  EXPECT_NE(pty.Output().find("cannot move the cursor: TERM=bad\\e]0;PWNED\\x07"),
            std::string::npos)
      << pty.Output();
  EXPECT_EQ(pty.Output().find_first_of("\x1b\a"), std::string::npos) << pty.Output();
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
