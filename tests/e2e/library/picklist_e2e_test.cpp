// The pick list in the library's demo (DEMO_SCREEN=picklist), browsed in a
// pseudo-terminal and read back through libvterm.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/ansi_colour.h"
#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/pty_terminal.h"

namespace e2e {
namespace {

using namespace tests;

// The sixteen colour names, longest 13: a 20-column window at columns 30..49
// (0-based 29..48), frame rows 3..14, item rows 0-based 3..12.
constexpr int kLeft = 29, kRight = 48, kFirstRow = 3, kLastRow = 12;

// Runs the demo on its pick list screen. A test calls Ready first, then sends keys and waits for
// their effect on the screen before it reads cells, since the program draws in its own time.
class PickListDemo {
 public:
  explicit PickListDemo(std::map<std::string, std::string> env = {}) {
    RunOptions options;
    options.env = std::move(env);
    // Set after the caller's environment is moved in, so it replaces any DEMO_SCREEN given there.
    options.env["DEMO_SCREEN"] = "picklist";
    started_ = pty.Start({TEXTUI_DEMO}, options);
  }
  bool Ready() { return started_ && pty.WaitForText("[ Colours ]", kWaitMs); }
  // The item text on a row (0-based), trailing blanks dropped.
  std::string Item(int row) const {
    // Reads columns 33 to 46, which leaves out the marks on both sides. On a blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    std::string s;
    for (int col = kLeft + 4; col < kRight - 1; ++col) s += pty.CellAt(row, col).glyph;
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  bool WaitForCell(int row, int col, const std::string& glyph) {
    return pty.WaitFor([&] { return pty.CellAt(row, col).glyph == glyph; }, kWaitMs);
  }
  // Waits for the prompt before sending the key, so that the key answers the prompt and not the
  // list. False covers a missing prompt, a run that does not end, a signal or a nonzero exit code.
  bool EndsAfterAKey() {
    if (!pty.WaitForText("Press any key", kWaitMs)) return false;
    pty.Send("x");
    return pty.WaitForEnd(kWaitMs) && pty.End().exited && pty.End().code == 0;
  }

  PtyTerminal pty;

 private:
  bool started_ = false;
};

TEST(PickListE2e, BrowsePageTagAndEnter) {
  PickListDemo demo;
  ASSERT_TRUE(demo.Ready()) << demo.pty.ScreenText();
  const PtyTerminal& t = demo.pty;
  EXPECT_EQ(demo.Item(kFirstRow), "Black");
  // Ten rows show items 1 to 10 of 16, so the frame carries an arrow for the rest below.
  EXPECT_EQ(t.CellAt(kLastRow, kRight).glyph, "↓");

  demo.pty.Send(kDown);
  ASSERT_TRUE(demo.WaitForCell(kFirstRow + 1, kLeft + 1, "►"));
  // Down has moved the bar to item 2 and a page is ten items, hence 12. The last full page starts
  // at 16 - 10 + 1 = 7, Brown.
  demo.pty.Send(kPgDn);  // item 12 highlighted, items 7..16 on the page
  ASSERT_TRUE(demo.pty.WaitFor([&] { return demo.Item(kFirstRow) == "Brown"; }, kWaitMs));
  demo.pty.Send(" ");
  // Item 12 on a page that starts at item 7 is five rows below the first.
  const int bar = kFirstRow + 5;
  ASSERT_TRUE(demo.WaitForCell(bar, kLeft + 2, "√")) << t.ScreenText();

  EXPECT_EQ(demo.Item(bar), "Light cyan");
  EXPECT_EQ(t.CellAt(bar, kLeft + 1).glyph, "►");
  EXPECT_EQ(t.CellAt(bar, kRight - 1).glyph, "◄");
  // The bar's colours span the whole inside of the frame, including the mark columns and the
  // blanks after the text.
  for (int col = kLeft + 1; col < kRight; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(t.CellAt(bar, col).fg, Ansi(15));
    EXPECT_EQ(t.CellAt(bar, col).bg, Ansi(4));
  }
  // The row above: ordinary, light grey on blue, no marks.
  EXPECT_EQ(demo.Item(bar - 1), "Light green");
  EXPECT_EQ(t.CellAt(bar - 1, kLeft + 1).glyph, " ");
  EXPECT_EQ(t.CellAt(bar - 1, kLeft + 2).glyph, " ");
  EXPECT_EQ(t.CellAt(bar - 1, kLeft + 5).fg, Ansi(7));
  EXPECT_EQ(t.CellAt(bar - 1, kLeft + 5).bg, Ansi(1));
  // Items above the page, none below it.
  EXPECT_EQ(t.CellAt(kFirstRow, kRight).glyph, "↑");
  EXPECT_EQ(t.CellAt(kLastRow, kRight).glyph, "│");
  EXPECT_EQ(t.CellAt(kFirstRow - 1, kLeft).fg, Ansi(7));

  demo.pty.Send(kEnter);
  ASSERT_TRUE(demo.pty.WaitForText("Ended by key 13 on item 12; tagged:", kWaitMs))
      << t.ScreenText();
  EXPECT_NE(t.RowText(17).find("Light cyan"), std::string::npos);
  // One item was tagged, so the row after its name stays blank.
  EXPECT_EQ(t.RowText(18).find_first_not_of(' '), std::string::npos);
  // The window stays as last drawn.
  EXPECT_EQ(t.CellAt(bar, kLeft + 2).glyph, "√");
  EXPECT_TRUE(demo.EndsAfterAKey());
}

TEST(PickListE2e, TheWheelMovesAndTheRightButtonLeaves) {
  PickListDemo demo;
  ASSERT_TRUE(demo.Ready());
  demo.pty.Send(SgrMouse(65, 40, 12, true));  // one notch down
  // Waiting for the bar after each notch ties each move to one report: two notches take it from
  // item 1 to item 3.
  ASSERT_TRUE(demo.WaitForCell(kFirstRow + 1, kLeft + 1, "►"));
  demo.pty.Send(SgrMouse(65, 40, 12, true));
  ASSERT_TRUE(demo.WaitForCell(kFirstRow + 2, kLeft + 1, "►"));
  demo.pty.Send(" ");
  ASSERT_TRUE(demo.WaitForCell(kFirstRow + 2, kLeft + 2, "√"));
  // The release goes out together with the press, because a button left down repeats its code, and
  // a repeat could answer the "Press any key" prompt.
  demo.pty.Send(SgrMouse(2, 40, 12, true) + SgrMouse(2, 40, 12, false));
  ASSERT_TRUE(demo.pty.WaitForText("Ended by key 132 on item 3; tagged:", kWaitMs))
      << demo.pty.ScreenText();
  EXPECT_NE(demo.pty.RowText(17).find("Green"), std::string::npos);
  EXPECT_TRUE(demo.EndsAfterAKey());
}

TEST(PickListE2e, EscLeavesWithTheTagsSoFar) {
  PickListDemo demo;
  ASSERT_TRUE(demo.Ready());
  demo.pty.Send(" ");
  ASSERT_TRUE(demo.WaitForCell(kFirstRow, kLeft + 2, "√"));
  demo.pty.Send(kEnd);
  // White is item 16, so it reaches the last row only once the list has scrolled. Black, tagged
  // before that, is then off the page and must still be reported.
  ASSERT_TRUE(demo.pty.WaitFor([&] { return demo.Item(kLastRow) == "White"; }, kWaitMs));
  demo.pty.Send(kEsc);
  ASSERT_TRUE(demo.pty.WaitForText("Ended by key 27 on item 16; tagged:", kWaitMs))
      << demo.pty.ScreenText();
  EXPECT_NE(demo.pty.RowText(17).find("Black"), std::string::npos);
  EXPECT_TRUE(demo.EndsAfterAKey());
}

TEST(PickListE2e, MonochromeBarDiffersOnlyInBrightness) {
  PickListDemo demo(std::map<std::string, std::string>{{"VPC_ADAPTER", "mono"}});
  ASSERT_TRUE(demo.Ready());
  const PtyTerminal& t = demo.pty;
  Cell bar = t.CellAt(kFirstRow, kLeft + 5);
  Cell row = t.CellAt(kFirstRow + 1, kLeft + 5);
  EXPECT_TRUE(bar.bold);
  EXPECT_FALSE(row.bold);
  // With neither reverse nor underline on either row, only bold and the marks set the bar apart.
  EXPECT_FALSE(bar.reverse || row.reverse || bar.underline || row.underline);
  EXPECT_EQ(bar.bg, row.bg);
  // On the colour screen this same corner is light grey, so the frame is brighter here.
  EXPECT_TRUE(t.CellAt(kFirstRow - 1, kLeft).bold);  // the frame: white
  EXPECT_EQ(t.CellAt(kFirstRow, kLeft + 1).glyph, "►");
}

}  // namespace
}  // namespace e2e
