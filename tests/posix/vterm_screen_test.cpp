// The screen reader every terminal test and benchmark reads through: its one
// colour rule, its cells, its modes and the keys it sends.
#include "tests/support/vterm_screen.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/support/ansi_colour.h"
#include "tests/support/test_case.h"

namespace {

using tests::Ansi;
using tests::Cell;
using tests::VtermScreen;

// Swaps bits 0 and 2 and leaves bits 1 and 3: 3 (0011) becomes 6 (0110), and 9 (1001) becomes 12
// (1100).
TEST(AnsiColour, SwapsRedAndBlueAndKeepsIntensity) {
  const tests::TestCase<int, int> kCases[] = {{0, 0}, {1, 4}, {2, 2},  {3, 6},  {4, 1},   {6, 3},
                                              {7, 7}, {8, 8}, {9, 12}, {12, 9}, {14, 11}, {15, 15}};
  tests::ExpectEach(kCases, [](int bios) { return Ansi(bios); });
}

TEST(VtermScreen, ColoursArePaletteIndexesDefaultIsMinusOneDirectIsApart) {
  VtermScreen vt(2, 10);
  vt.Feed("\x1b[31;44mA\x1b[0mB\x1b[38;5;200;48;5;17mC\x1b[38;2;1;2;3mD\x1b[91mE");
  const Cell a = vt.At(0, 0), b = vt.At(0, 1), c = vt.At(0, 2), d = vt.At(0, 3), e = vt.At(0, 4);
  EXPECT_EQ(std::tie(a.fg, a.bg), std::make_tuple(1, 4));
  EXPECT_EQ(std::tie(b.fg, b.bg), std::make_tuple(-1, -1));
  EXPECT_EQ(std::tie(c.fg, c.bg), std::make_tuple(200, 17));
  // Bit 24 marks a direct colour, so 010203h cannot be mistaken for a palette index or for -1.
  EXPECT_EQ(d.fg, 0x1000000 | 0x010203);
  // The bright codes start at 90 for index 8, so 91 is 9.
  EXPECT_EQ(e.fg, 9);
  EXPECT_EQ(vt.At(1, 0).bg, -1);  // never written
}

TEST(VtermScreen, CellsReadTheirGlyphAndAttributes) {
  VtermScreen vt(2, 10);
  vt.Feed("\x1b[1;4;5;7m\xe2\x94\x8c\x1b[0m\xe4\xb8\xadx");  // ┌, then a wide glyph
  const Cell corner = vt.At(0, 0);
  EXPECT_EQ(corner.glyph, "┌");
  EXPECT_EQ(corner.ch, U'┌');
  EXPECT_TRUE(corner.bold && corner.underline && corner.blink && corner.reverse);
  EXPECT_FALSE(vt.At(0, 1).bold);
  EXPECT_EQ(vt.At(0, 1).glyph, "中");
  // An empty glyph marks the covered half of a wide character, while an erased cell reads as a
  // space.
  EXPECT_EQ(vt.At(0, 2).glyph, "");   // its right half
  EXPECT_EQ(vt.At(0, 5).glyph, " ");  // erased
  EXPECT_EQ(vt.At(0, 5).ch, U' ');
  EXPECT_EQ(vt.RowText(0), "┌中x      ");  // the wide glyph's right half is not repeated
  EXPECT_TRUE(vt.Contains("中x"));
  // One column for the corner, two for the wide glyph and one for x.
  EXPECT_EQ(vt.CursorCol(), 4);
}

TEST(VtermScreen, ModesLeftSetAndTheCursor) {
  VtermScreen vt(5, 10);
  // Mode 1003 is set here and its reset is cut between two feeds, so the reader must carry a
  // partial sequence over.
  vt.Feed("\x1b[?1049h\x1b[?1003;1006h\x1b[?25l\x1b[?100");  // split in the middle
  vt.Feed("3l\x1b[3;4H");
  EXPECT_TRUE(vt.AltScreen());
  EXPECT_FALSE(vt.CursorVisible());
  EXPECT_TRUE(vt.ModeEverSet(1003));
  EXPECT_FALSE(vt.ModeSet(1003));
  // 1003 is gone because it was reset; -25 stands for the cursor mode left off, which is normally
  // on.
  EXPECT_EQ(vt.ModesLeftSet(), (std::vector<int>{1006, 1049, -25}));
  // The escape sequence counts from 1, the accessors from 0.
  EXPECT_EQ(vt.CursorRow(), 2);
  EXPECT_EQ(vt.CursorCol(), 3);
}

TEST(VtermScreen, KeysFollowTheCursorKeyMode) {
  VtermScreen vt;
  EXPECT_EQ(vt.KeyBytes(VTERM_KEY_DOWN), "\x1b[B");
  vt.Feed("\x1b[?1h");  // application cursor keys
  EXPECT_EQ(vt.KeyBytes(VTERM_KEY_DOWN), "\x1bOB");
  // The cursor key mode changes the arrows but not Escape.
  EXPECT_EQ(vt.KeyBytes(VTERM_KEY_ESCAPE), "\x1b");
}

struct Named {
  const char* name;
};

TEST(CaseName, IsTheCaseNameOrTheNamesJoined) {
  EXPECT_EQ(tests::NameOf(Named{"one"}), "one");
  // A tuple's names are joined with an underscore.
  EXPECT_EQ(tests::NameOf(std::make_tuple(Named{"p2200menu"}, Named{"esc"})), "p2200menu_esc");
}

}  // namespace
