/*
 * Checks how text-mode words become terminal cells, and which blanks an erase or a pen can
 * produce. The first test looks words up in the AttributeTable of each mode, the second pins the
 * rules for pens and erases, and the third counts erasable blanks in a run of cells. The tests
 * share no state, so their order does not matter.
 */
#include "platform/posix/terminal/render/display_cell.h"

#include <gtest/gtest.h>

#include <vector>

namespace vpc::render {
namespace {

TEST(DisplayCellTest, AttributeTablesShowTheAdaptersRules) {
  struct Mode {
    // With eight set, colours stop at 7 and an attribute carries the extra 8: foreground 14
    // becomes 6 with kBold, background 12 becomes 4 with kBlink, although blink itself is false in
    // kEight.
    bool monochrome, blink, eight;
  };
  constexpr Mode kColour{false, true, false}, kBright{false, false, false},
      kEight{false, false, true}, kMono{true, true, false}, kMonoSteady{true, false, false};
  const struct {
    Mode mode;
    // The attribute is in the high byte, the character in the low one. In 0x9E41, 41 is 'A'; E
    // gives foreground 14, bits 4 to 6 give background 1, and bit 7 either blinks or adds 8,
    // making 9.
    uint16_t word;
    Cell shows;
  } kCases[] = {
      {kColour, 0x1F41, MakeCell('A', 15, 1, 0)},
      {kColour, 0x9E41, MakeCell('A', 14, 1, kBlink)},  // bit 7 blinks
      {kBright, 0x9E41, MakeCell('A', 14, 9, 0)},       // or brightens the background
      {kColour, 0x9E20, Blank(1)},                      // a blank's blink does not show
      {kColour, 0x4700, Blank(4)},                      // 0 and 255 are blanks
      {kColour, 0x47FF, Blank(4)},
      {kEight, 0x1E41, MakeCell('A', 6, 1, kBold)},   // bright as bold
      {kEight, 0xC741, MakeCell('A', 7, 4, kBlink)},  // bright background as blink
      {kEight, 0xC720, Blank(4, kBlink)},             // which shows on a blank too
      {kMono, 0x0741, MakeCell('A', kDefault, kDefault, 0)},
      {kMono, 0x0F41, MakeCell('A', kDefault, kDefault, kBold)},
      {kMono, 0x0141, MakeCell('A', kDefault, kDefault, kUnderline)},
      {kMono, 0x7041, MakeCell('A', kDefault, kDefault, kReverse)},
      {kMono, 0x8741, MakeCell('A', kDefault, kDefault, kBlink)},
      {kMonoSteady, 0x8741, MakeCell('A', kDefault, kDefault, 0)},
      {kMono, 0x7020, MakeCell(' ', kDefault, kDefault, kReverse)},  // a reverse blank shows
      {kMono, 0x0041, kDefaultBlank},  // 00, 08, 80, 88: nothing shows
      {kMono, 0x0841, kDefaultBlank},
      {kMono, 0x8841, kDefaultBlank},
  };
  for (const auto& c : kCases) {
    const AttributeTable& t = AttributeTable::For(c.mode.monochrome, c.mode.blink, c.mode.eight);
    EXPECT_EQ(t.Show(c.word), c.shows) << std::hex << c.word << " mono " << c.mode.monochrome
                                       << " blink " << c.mode.blink << " eight " << c.mode.eight;
  }
  // One table per mode, built once.
  EXPECT_EQ(&AttributeTable::For(false, true, false), &AttributeTable::For(false, true, false));
  // Addresses are compared, so two modes that read bit 7 differently must not share a table.
  EXPECT_NE(&AttributeTable::For(false, true, false), &AttributeTable::For(false, false, false));
}

TEST(DisplayCellTest, WhatAnEraseLeavesAndWhatAPenShows) {
  const Cell grey_on_blue = MakeCell(0, 7, 1, 0);
  EXPECT_EQ(ErasedCell(grey_on_blue, false, true), Blank(1));
  EXPECT_EQ(ErasedCell(grey_on_blue, false, false), kDefaultBlank);  // no bce: own colours
  EXPECT_EQ(ErasedCell(MakeCell(0, 7, 1, kReverse), false, true), kUnknown);
  // The same blinking pen gives kUnknown or a plain blank, depending on the second argument alone.
  EXPECT_EQ(ErasedCell(MakeCell(0, 7, 1, kBlink), true, true), kUnknown);
  EXPECT_EQ(ErasedCell(MakeCell(0, 7, 1, kBlink), false, true), Blank(1));

  EXPECT_TRUE(Erasable(Blank(1), true));
  EXPECT_FALSE(Erasable(Blank(1), false));
  EXPECT_TRUE(Erasable(kDefaultBlank, false));
  EXPECT_FALSE(Erasable(Blank(1, kBlink), true));
  EXPECT_FALSE(Erasable(MakeCell(' ', 7, 1, kUnderline), true));

  // Any pen with the background draws a plain blank; a glyph needs the pen.
  EXPECT_TRUE(Shows(MakeCell(0, 14, 1, kBold), Blank(1), false));
  // Bold and foreground 14 leave no mark on a blank, but an underline would.
  EXPECT_FALSE(Shows(MakeCell(0, 14, 1, kUnderline), Blank(1), false));
  EXPECT_FALSE(Shows(MakeCell(0, 14, 1, kBlink), Blank(1), true));
  EXPECT_TRUE(Shows(MakeCell(0, 14, 1, 0), MakeCell('x', 14, 1, 0), false));
  EXPECT_FALSE(Shows(MakeCell(0, 15, 1, 0), MakeCell('x', 14, 1, 0), false));
}

TEST(DisplayCellTest, CommonBlankCountsErasableBlanks) {
  std::vector<Cell> cells = {Blank(1), Blank(1), Blank(4), MakeCell('x', 7, 4, 0), kDefaultBlank};
  size_t n = 0;
  // Blank(1) wins with two cells against one each for Blank(4) and the default.
  EXPECT_EQ(CommonBlank(cells.data(), cells.size(), true, &n), Blank(1));
  EXPECT_EQ(n, 2u);
  // Without bce only the terminal's own blank can be erased.
  EXPECT_EQ(CommonBlank(cells.data(), cells.size(), false, &n), kDefaultBlank);
  EXPECT_EQ(n, 1u);
  const Cell ink[] = {MakeCell('x', 7, 4, 0)};
  // With nothing erasable the default blank still comes back, so only the count of 0 tells the
  // caller.
  EXPECT_EQ(CommonBlank(ink, 1, true, &n), kDefaultBlank);
  EXPECT_EQ(n, 0u);
}

}  // namespace
}  // namespace vpc::render
