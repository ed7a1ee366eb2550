/*
 * Draws onto a simulated PC and reads the result back from its video memory and its log of
 * accesses. The fixture points the global video settings at the colour segment and fills the
 * screen with dots, so a cell that still shows a dot was not drawn. Tests compare characters and
 * attributes, count the stores to catch writes that leave no visible trace, or compare logged
 * offsets to fix the drawing order. Columns and rows count from 1. The log grows until ClearCalls,
 * so a test that draws more than once clears it before looking at the next drawing.
 */
#include "textui/draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testpc/test_pc.h"
#include "textui/video.h"

namespace {

using testpc::Call;
using testpc::TestPc;

constexpr uint16_t kSeg = 0xB800;
constexpr uint16_t kBackground = 0x072E;  // '.' in light grey

template <unsigned N>
std::string Str(const ShortText<N>& t) {
  return std::string(reinterpret_cast<const char*>(t.chars), t.Length());
}

// A colour screen without the retrace wait, filled with dots.
class DrawTest : public testing::Test {
 protected:
  DrawTest() {
    VideoSegment = WriteSegment = kSeg;
    WriteOffset = 0;
    SnowCheck = false;
    pc.FillVideo(kSeg, kBackground);
  }
  uint8_t Ch(int column, int row) const { return pc.CharAt(kSeg, column, row); }
  // Takes the offset of each logged call without looking at its kind, so an unexpected extra
  // access also makes a comparison fail.
  std::vector<uint16_t> StoreOffsets() const {
    std::vector<uint16_t> v;
    for (const Call& c : pc.Calls()) v.push_back(c.offset);
    return v;
  }
  // A row is 80 cells of two bytes. Column 35 of row 4 lies at 3 * 160 + 34 * 2 = 548.
  static uint16_t Off(int column, int row) {
    return static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2);
  }

  TestPc pc;
};

TEST(RepeatChar, CountsAbove80GiveOneCharacter) {
  struct Case {
    uint8_t count, length;
  } cases[] = {{0, 0}, {1, 1}, {79, 79}, {80, 80}, {81, 1}, {255, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Str(RepeatChar(c.count, '#')), std::string(c.length, '#')) << int(c.count);
}

TEST(PadText, LeftJustifiesCutsOrFillsToExactlyTheWidth) {
  struct Case {
    const char* text;
    uint8_t width;
    const char* want;
  } cases[] = {{"abc", 5, "abc.."},
               {"abcdef", 4, "abcd"},
               {"", 3, "..."},
               {"abc", 0, ""},
               {"abc", 3, "abc"}};
  for (const Case& c : cases)
    EXPECT_EQ(Str(PadText(ShortText<80>(c.text), c.width, '.')), c.want) << c.text;
  // The width, not the capacity of the one-character source, sets the result's length, up to the
  // largest value a byte holds.
  EXPECT_EQ(PadText(ShortText<1>(), 255, ' ').Length(), 255);
}

TEST_F(DrawTest, ClearAreaFillsTheWholeScreenOneCallPerRow) {
  ClearArea(1, 1, 80, 25, 15, 0);
  EXPECT_EQ(pc.VideoStores(), 2000u);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(pc.Cell(kSeg, column, row), 0x0F20);
  EXPECT_EQ(pc.Cell(kSeg, 1, 26), kBackground);
}

TEST_F(DrawTest, ClearAreaLimitsTheRightEdgeToColumn80) {
  ClearArea(75, 3, 120, 4, 7, 1);
  // Columns 75 to 80 are blank. The eighth character lies past column 80, where memory runs on
  // into the next row, so the dot there shows that the fill stopped in time.
  EXPECT_EQ(pc.Text(kSeg, 74, 3, 8), ".      .");
  EXPECT_EQ(pc.AttrAt(kSeg, 80, 4), 0x17);
  EXPECT_EQ(pc.Cell(kSeg, 1, 5), kBackground);
  // Six columns on each of two rows.
  EXPECT_EQ(pc.VideoStores(), 12u);
}

// The width x2 - x1 + 1 is 0 for 11 to 10 but -9 for 20 to 10, which must not turn into a huge
// unsigned count.
TEST_F(DrawTest, ClearAreaWithNothingBetweenItsEdgesWritesNothing) {
  ClearArea(1, 5, 80, 4, 7, 0);   // y2 above y1
  ClearArea(11, 1, 10, 3, 7, 0);  // x1 = x2 + 1
  ClearArea(20, 1, 10, 3, 7, 0);  // x1 beyond x2 + 1
  EXPECT_EQ(pc.VideoStores(), 0u);
}

TEST_F(DrawTest, DrawBoxStylesUseTheirSixCharacters) {
  // Styles 1 to 4 are line sets and 0 is blanks. Other values repeat their low byte as the
  // character: 0x1E8 gives 0xE8, and -1 gives 255.
  struct Case {
    int16_t style;
    uint8_t tl, tr, bl, br, h, v;
  } cases[] = {
      {0, 32, 32, 32, 32, 32, 32},
      {1, 218, 191, 192, 217, 196, 179},
      {2, 201, 187, 200, 188, 205, 186},
      {3, 214, 183, 211, 189, 196, 186},
      {4, 213, 184, 212, 190, 205, 179},
      {219, 219, 219, 219, 219, 219, 219},
      {0x1E8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8},
      {-1, 255, 255, 255, 255, 255, 255},
  };
  for (const Case& c : cases) {
    // The boxes share one place, so without a refill a cell that a style failed to draw would keep
    // the previous style's character.
    pc.FillVideo(kSeg, kBackground);
    DrawBox(10, 5, 14, 8, 14, 1, c.style);
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Ch(10, 5), c.tl);
    EXPECT_EQ(Ch(14, 5), c.tr);
    EXPECT_EQ(Ch(10, 8), c.bl);
    EXPECT_EQ(Ch(14, 8), c.br);
    for (int x = 11; x <= 13; ++x) {
      EXPECT_EQ(Ch(x, 5), c.h);
      EXPECT_EQ(Ch(x, 8), c.h);
    }
    for (int y = 6; y <= 7; ++y) {
      EXPECT_EQ(Ch(10, y), c.v);
      EXPECT_EQ(Ch(14, y), c.v);
      EXPECT_EQ(pc.Text(kSeg, 11, y, 3), "...") << "interior untouched";
    }
    // Background 1 in the high four bits and foreground 14 in the low four give 0x1E.
    EXPECT_EQ(pc.AttrAt(kSeg, 12, 8), 0x1E);
    EXPECT_EQ(Ch(9, 5), '.');
    EXPECT_EQ(Ch(15, 8), '.');
  }
}

TEST_F(DrawTest, DrawBoxWritesTopLineThenSideRowsThenBottomLine) {
  DrawBox(2, 1, 5, 3, 7, 0, 1);
  // Corner, run, corner; left then right side per row; the same at the bottom.
  std::vector<uint16_t> want = {Off(2, 1), Off(3, 1), Off(4, 1), Off(5, 1), Off(2, 2),
                                Off(5, 2), Off(2, 3), Off(3, 3), Off(4, 3), Off(5, 3)};
  EXPECT_EQ(StoreOffsets(), want);
}

TEST_F(DrawTest, DrawBoxTwoCellsWideHasNoHorizontalRun) {
  DrawBox(10, 5, 11, 7, 7, 0, 2);
  EXPECT_EQ(Ch(10, 5), 201);
  EXPECT_EQ(Ch(11, 5), 187);
  EXPECT_EQ(Ch(12, 5), '.');
  EXPECT_EQ(Ch(10, 7), 200);
  EXPECT_EQ(Ch(11, 7), 188);
  // The run between the corners is 11 - 10 - 1 = 0 cells long, which leaves two stores on each of
  // three rows.
  EXPECT_EQ(pc.VideoStores(), 6u);
}

TEST_F(DrawTest, DrawBoxTwoRowsHighHasNoSideRows) {
  DrawBox(10, 5, 13, 6, 7, 0, 1);
  EXPECT_EQ(pc.Text(kSeg, 10, 5, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(pc.Text(kSeg, 10, 6, 4), "\xC0\xC4\xC4\xD9");
  EXPECT_EQ(pc.VideoStores(), 8u);
}

// Both lines fall on row 5. The bottom one is written last, so its corners, 212 and 190, replace
// the top's 213 and 184.
TEST_F(DrawTest, DrawBoxOneRowHighLeavesTheBottomLine) {
  DrawBox(10, 5, 13, 5, 7, 0, 4);
  EXPECT_EQ(pc.Text(kSeg, 10, 5, 4), "\xD4\xCD\xCD\xBE");
}

// Rows given as 7 and 3 are still drawn from the top down, with the same stores as 3 and 7. Equal
// rows give one cell.
TEST_F(DrawTest, DrawVerticalLineCoversBothRowsInEitherOrder) {
  DrawVerticalLine(30, 7, 3, 7, 0, 1);
  std::vector<uint16_t> reversed = StoreOffsets();
  pc.ClearCalls();
  DrawVerticalLine(30, 3, 7, 7, 0, 1);
  EXPECT_EQ(StoreOffsets(), reversed);
  EXPECT_EQ(reversed,
            (std::vector<uint16_t>{Off(30, 3), Off(30, 4), Off(30, 5), Off(30, 6), Off(30, 7)}));
  EXPECT_EQ(Ch(30, 2), '.');
  EXPECT_EQ(Ch(30, 8), '.');
  pc.ClearCalls();
  DrawVerticalLine(31, 9, 9, 7, 0, 1);
  EXPECT_EQ(StoreOffsets(), std::vector<uint16_t>{Off(31, 9)});
}

TEST_F(DrawTest, DrawVerticalLineIsDoubleForStyles2And3Only) {
  // Styles 1 to 4 match the sides DrawBox draws, but 0 and 219 give a single line here instead of
  // blanks or a fill character.
  struct Case {
    uint8_t style, ch;
  } cases[] = {{0, 179}, {1, 179}, {2, 186}, {3, 186}, {4, 179}, {5, 179}, {219, 179}};
  for (const Case& c : cases) {
    DrawVerticalLine(1, 1, 1, 7, 0, c.style);
    EXPECT_EQ(Ch(1, 1), c.ch) << int(c.style);
  }
}

// The start column is 40 minus half the length rounded up: 11 characters give 40 - 6 = 34. Lengths
// 79 and 80 would give column 0, so they start at 1 instead.
TEST_F(DrawTest, WriteCentredStartsAtFortyMinusHalfTheLengthRoundedUp) {
  struct Case {
    int length;
    int column;  // 0: nothing written
  } cases[] = {{10, 35},
               {11, 34},
               {1, 39},
               {2, 39},
               {78, 1},
               {0, 0},
               // Too long to centre: kept on the row from column 1.
               {79, 1},
               {80, 1}};
  for (const Case& c : cases) {
    pc.FillVideo(kSeg, kBackground);
    pc.ClearCalls();
    std::string s(static_cast<size_t>(c.length), 'x');
    WriteCentred(4, 15, 4, ShortText<80>(s.c_str()));
    ASSERT_EQ(pc.VideoStores(), static_cast<size_t>(c.length)) << c.length;
    // Empty text leaves the log empty, and front() needs at least one entry.
    if (c.length == 0) continue;
    EXPECT_EQ(pc.Calls().front().offset, Off(c.column, 4)) << c.length;
    EXPECT_EQ(pc.AttrAt(kSeg, c.column, 4), 0x4F);
  }
}

// ShortText<100> holds all 82 characters, so the cut is not made by the caller's string. The dot
// at the start of row 3 shows that the last two did not spill over.
TEST_F(DrawTest, WriteCentredUsesTheFirst80Characters) {
  std::string s = std::string(80, 'a') + "zz";
  WriteCentred(2, 7, 0, ShortText<100>(s.c_str()));
  EXPECT_EQ(pc.VideoStores(), 80u);
  EXPECT_EQ(pc.Text(kSeg, 1, 2, 80), std::string(80, 'a'));
  EXPECT_EQ(Ch(1, 3), '.');
}

}  // namespace
