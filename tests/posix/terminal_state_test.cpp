/*
 * Pins how terminal output is kept short when choosing between byte sequences, changing the pen
 * and moving the cursor. SetPen and MoveCursor append to a string and update the TermState they
 * are given, so the tests set up what the terminal is assumed to show, then check the bytes and
 * the state left behind.
 */
#include "platform/posix/terminal/render/terminal_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vpc::render {
namespace {

TEST(CheapestTest, FewestBytesCountingWhatIsLeftAndTheFirstOnATie) {
  Cheapest<Candidate> best;
  EXPECT_TRUE(best.Offer(Candidate{"abcd", {}}));
  EXPECT_FALSE(best.Offer(Candidate{"wxyz", {}}));  // a tie keeps the first
  TermState moved;
  moved.row = 3;
  EXPECT_TRUE(best.Offer(Candidate{"ab", moved}));
  // The cost is 1 + 2 = 3 bytes, which loses to the 2 bytes of "ab".
  EXPECT_FALSE(best.Offer(Candidate{"a", {}}, 2));  // one byte, two more after it
  EXPECT_EQ(best.Best().bytes, "ab");
  EXPECT_EQ(best.Best().state.row, 3);
}

// The context points into target, so the Row must outlive it and target must not be resized
// meanwhile.
struct Row {
  std::vector<Cell> target = std::vector<Cell>(80, kDefaultBlank);
  PaintContext Context() const {
    PaintContext ctx;
    ctx.rows = 1;
    ctx.cols = 80;
    ctx.glyphs = Glyphs(true);
    ctx.target = target.data();
    return ctx;
  }
};

TEST(TerminalStateTest, SetPenSendsTheShorterOfChangeAndReset) {
  const Row row;
  const PaintContext ctx = row.Context();
  // In the third case, switching off three attributes one by one (22;24;27) takes 11 bytes, while
  // the reset with both colours takes 10. In the last, only the underline is cleared, since it
  // would show on a blank.
  const struct {
    Cell pen;  // 0: unknown
    Cell cell;
    const char* bytes;
  } kCases[] = {
      {0, MakeCell('x', 7, 0, 0), "\x1b[0;37;40m"},
      {MakeCell(0, 7, 0, 0), MakeCell('x', 7, 1, 0), "\x1b[44m"},
      {MakeCell(0, 7, 0, kBold | kUnderline | kReverse), MakeCell('x', 7, 0, 0), "\x1b[0;37;40m"},
      {MakeCell(0, 14, 1, kBold), Blank(1), ""},  // a blank shows with any pen of its background
      {MakeCell(0, 14, 1, kUnderline), Blank(1), "\x1b[24m"},
  };
  for (const auto& c : kCases) {
    TermState st;
    st.pen = c.pen;
    st.pen_known = c.pen != 0;
    std::string out;
    SetPen(ctx, c.cell, st, out);
    EXPECT_EQ(out, c.bytes) << std::hex << c.pen << " to " << c.cell;
    EXPECT_TRUE(st.pen_known);
    EXPECT_TRUE(Shows(st.pen, c.cell, false));
  }
}

TEST(TerminalStateTest, MoveCursorReprintsOnlyCellsThatShowWithThePen) {
  Row row;
  for (int c = 0; c < 4; ++c) row.target[static_cast<size_t>(c)] = MakeCell('a', 7, 0, 0);
  const PaintContext ctx = row.Context();
  TermState st;
  st.row = 0;
  st.col = 0;
  st.pen = MakeCell(0, 7, 0, 0);
  st.pen_known = true;
  std::string out;
  // Reprinting three cells costs 3 bytes against 4 for the escape sequence, but is right only
  // where the screen already holds those cells.
  MoveCursor(ctx, 0, 3, st, out, row.target.data());  // the row shows the target
  EXPECT_EQ(out, "aaa");
  EXPECT_EQ(st.col, 3);
  std::vector<Cell> unknown(80, kUnknown);
  out.clear();
  st.col = 0;
  MoveCursor(ctx, 0, 3, st, out, unknown.data());  // not shown yet: skip them
  EXPECT_EQ(out, "\x1b[4G");                       // CHA, as short as CUF and tried first
  out.clear();
  st.row = st.col = -1;
  MoveCursor(ctx, 0, 3, st, out, unknown.data());  // from nowhere known
  EXPECT_EQ(out, "\x1b[1;4H");
}

}  // namespace
}  // namespace vpc::render
