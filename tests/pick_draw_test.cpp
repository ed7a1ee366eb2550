/*
 * Draws pick-list parts onto an emulated text screen and reads back characters, attributes and the
 * number of video stores. Screen comes first in each test, then changes to the global
 * PickSettings, then LaidOut, which turns the settings and items into the PickRunState that the
 * drawing functions take. The tests go from the frame to one row, the scroll indicators and a
 * whole page. Run fields such as First and Current are set by hand, so no key loop is involved.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/pick_items.h"
#include "textui/pick_list.h"
#include "textui/pick_run.h"

namespace {

using tests::ColumnOf;
using tests::Items;
using tests::kBackground;
using tests::kColour;
using tests::kMono;
using tests::LaidOut;
using tests::RowOf;
using tests::Screen;

TEST(PickSettingsDefaults, DependOnTheDisplay) {
  struct Case {
    uint16_t segment;
    uint8_t box_fore, box_back, item_back, bar_back;
  } cases[] = {{kColour, 7, 1, 1, 4}, {kMono, 15, 0, 0, 0}};
  for (const Case& c : cases) {
    Screen screen(c.segment);
    // Wiped before InitPickList, so that a value left by the previous pass of the loop can't
    // satisfy the checks.
    PickSettings = PickListSettings{};
    InitPickList();
    const PickListSettings& s = PickSettings;
    EXPECT_EQ(s.Column, 0);
    EXPECT_EQ(s.TopRow, 0);
    EXPECT_TRUE(s.ColumnIsLeft);
    EXPECT_EQ(s.VisibleRows, 0);
    EXPECT_EQ(s.ItemWidth, 0);
    EXPECT_TRUE(s.AllowEscape);
    EXPECT_EQ(s.BoxStyle, 1);
    EXPECT_EQ(s.BoxFore, c.box_fore);
    EXPECT_EQ(s.BoxBack, c.box_back);
    EXPECT_EQ(s.ItemBack, c.item_back);
    EXPECT_EQ(s.ItemFore, 7);
    EXPECT_EQ(s.BarFore, 15);
    EXPECT_EQ(s.BarBack, c.bar_back);
    EXPECT_EQ(s.LeftMarker, 16);
    EXPECT_EQ(s.RightMarker, 17);
    EXPECT_EQ(s.TagMarker, 251);
    EXPECT_TRUE(s.AllowTagging);
    // Trying each of the 256 codes also catches extra members: 13 alone may select and 32 alone
    // may toggle.
    for (int k = 0; k < 256; ++k) {
      ASSERT_EQ(s.SelectKeys.Contains(static_cast<KeyCode>(k)), k == 13) << k;
      ASSERT_EQ(s.ToggleKeys.Contains(static_cast<KeyCode>(k)), k == 32) << k;
    }
    ASSERT_NE(s.KeyHook, nullptr);
    // The hook takes the key by reference, so a default hook that altered it would show up here.
    KeyCode key = 208;
    s.KeyHook(key, 3);
    EXPECT_EQ(key, 208);
  }
}

TEST(PickSettingsDefaults, InitLeavesTheTitleAndTheTitleKeepsFifteenCharacters) {
  Screen screen;
  PickSettings.Title = "Twenty characters!!!";
  EXPECT_EQ(PickSettings.Title.Length(), 15);
  // The length is given because the title is a counted character array; a terminating zero is not
  // relied on.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(PickSettings.Title.chars), 15),
            "Twenty characte");
  InitPickList();
  EXPECT_EQ(PickSettings.Title.Length(), 15);
  PickSettings.Title.Clear();
}

// A 28-wide window (field 22) of 5 items at rows 7..13, columns 26..53.
class PickFrame : public testing::Test {
 protected:
  // Texts of 21 characters give a field of 22, and the 6 cells around it make 28 columns. Centred,
  // the left column is (80 - 28) / 2 = 26.
  PickFrame() : items(Items::Uniform(5, 21)) {}
  Screen screen;
  Items items;
};

TEST_F(PickFrame, DrawsTheBoxTheCentredTitleAndAClearInside) {
  // The title is drawn as "[ ABC ]", 7 cells, so it starts at column (80 - 7) / 2 = 36, rounded
  // down. That leaves 9 line cells before it and 10 after it.
  PickSettings.Title = "ABC";
  PickRunState run = LaidOut(items);
  DrawFrame(run);
  // Top line: corner, run, the title over columns 36..42, run, corner.
  EXPECT_EQ(screen.Text(25, 7, 30),
            ".\xDA" + std::string(9, '\xC4') + "[ ABC ]" + std::string(10, '\xC4') + "\xBF.");
  for (int x = 26; x <= 53; ++x) ASSERT_EQ(screen.Attr(x, 7), 0x17) << x;
  EXPECT_EQ(screen.Text(26, 13, 28), "\xC0" + std::string(26, '\xC4') + "\xD9");
  // Untouched cells read as dots, so blanks prove that the inside was cleared, and the dots in
  // columns 25 and 54 prove that nothing spilled over the sides.
  for (int y = 8; y <= 12; ++y) {
    EXPECT_EQ(screen.Text(25, y, 30), ".\xB3" + std::string(26, ' ') + "\xB3.") << y;
    EXPECT_EQ(screen.Attr(26, y), 0x17);
    EXPECT_EQ(screen.Attr(40, y), 0x17);  // ItemFore on ItemBack
  }
  EXPECT_EQ(screen.Text(26, 6, 28), std::string(28, '.'));
  EXPECT_EQ(screen.Text(26, 14, 28), std::string(28, '.'));
}

TEST_F(PickFrame, TheTitleIsCentredOnTheScreenNotOnTheWindow) {
  PickSettings.Title = "ABC";
  // The window now covers columns 5..32, while the title stays at 36..42 and so lands on the
  // background to the right of the frame.
  PickSettings.Column = 5;
  PickRunState run = LaidOut(items);
  ASSERT_EQ(run.Right, 32);
  DrawFrame(run);
  EXPECT_EQ(screen.Text(32, 7, 12), "\xBF...[ ABC ].");
  EXPECT_EQ(screen.Attr(36, 7), 0x17);
  EXPECT_EQ(screen.Attr(42, 7), 0x17);
}

TEST_F(PickFrame, NoTitleLeavesTheTopLineAsTheBoxDrewIt) {
  PickRunState run = LaidOut(items);
  DrawFrame(run);
  EXPECT_EQ(screen.Text(26, 7, 28), "\xDA" + std::string(26, '\xC4') + "\xBF");
}

struct RowCase {
  const char* name;
  bool highlighted, tagged;
  uint8_t left_marker, right_marker;
  const char* text;  // the 14 cells of an item row with field width 10
  // Background in the high four bits, foreground in the low four: 0x17 is colour 7 on 1, 0x4F is
  // 15 on 4.
  uint8_t attr;
};

// The cells are left marker, tag column, blank, ten text cells and right marker. The highlight
// decides the markers and the attribute; a tag changes just its own column.
TEST(PickRow, OrdinaryAndHighlightedForms) {
  const RowCase cases[] = {
      {"ordinary", false, false, 16, 17, "   Fifteen ch ", 0x17},
      {"ordinary, tagged", false, true, 16, 17, " \xFB Fifteen ch ", 0x17},
      {"highlighted", true, false, 16, 17, "\x10  Fifteen ch\x11", 0x4F},
      {"highlighted, tagged", true, true, 16, 17, "\x10\xFB Fifteen ch\x11", 0x4F},
      {"blank markers", true, false, ' ', ' ', "   Fifteen ch ", 0x4F},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    PickSettings.ItemWidth = 10;
    PickSettings.LeftMarker = c.left_marker;
    PickSettings.RightMarker = c.right_marker;
    // The second text has 15 characters and is cut to the field of 10, "Fifteen ch".
    Items items(40, {"Four", "Fifteen chars!!"});
    PickRunState run = LaidOut(items);
    ASSERT_EQ(run.Left, 32);
    // Tagged is indexed by the item number, counted from 1, not by the screen row.
    run.Tagged[2] = c.tagged;
    DrawRow(run, 2, c.highlighted);
    // Item 2 on row Top + 2, across the whole inside of the frame.
    EXPECT_EQ(screen.Text(32, 9, 16), "." + std::string(c.text) + ".");
    for (int x = 33; x <= 46; ++x) ASSERT_EQ(screen.Attr(x, 9), c.attr) << x;
    // One store per cell: 10 for the field and 4 around it, so no cell is written twice and none
    // outside the row.
    EXPECT_EQ(screen.pc.VideoStores(), 14u);
  }
}

TEST(PickRow, AShortTextIsPaddedAndRowsFollowFirst) {
  Screen screen;
  PickSettings.ItemWidth = 10;
  Items items(40, {"Four", "Fifteen chars!!", "x"});
  PickRunState run = LaidOut(items);
  DrawRow(run, 1, false);
  EXPECT_EQ(screen.Text(33, 8, 14), "   Four       ");
  // An item's row is Top + 1 + item - First, here 7 + 1 + 3 - 2 = 9, the row that item 2 has while
  // First is 1.
  run.First = 2;
  DrawRow(run, 3, false);
  EXPECT_EQ(screen.Text(33, 9, 14), "   x          ");
}

// The upper cell shows an arrow when First is above 1, the lower one when First + Rows - 1 is
// below the count; otherwise the frame's side character is put back. With 42 items and 20 rows,
// First 23 ends at 42, so the lower cell is a plain side.
struct IndicatorCase {
  const char* name;
  int count;
  uint8_t visible_rows, first, style;
  uint8_t upper, lower;  // characters left in the right frame line
};

TEST(PickScrollIndicators, ShowWhetherItemsLieBeyondThePage) {
  const IndicatorCase cases[] = {
      {"first page", 42, 20, 1, 1, 179, 25},
      {"middle page", 42, 20, 12, 1, 24, 25},
      {"last page", 42, 20, 23, 1, 24, 179},
      {"double sides", 42, 20, 23, 2, 24, 186},
      {"double sides, single lines", 42, 20, 1, 3, 186, 25},
      {"spaces frame still draws the single side", 42, 20, 1, 0, 179, 25},
      {"one row, first page", 3, 1, 1, 1, 25, 25},
      {"one row, middle page", 3, 1, 2, 1, 25, 25},
      {"one row, last page", 3, 1, 3, 1, 179, 179},
  };
  for (const IndicatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    PickSettings.TopRow = 2;
    PickSettings.VisibleRows = c.visible_rows;
    PickSettings.BoxStyle = c.style;
    Items items = Items::Numbered(c.count);
    PickRunState run = LaidOut(items);
    run.First = run.Current = c.first;
    // DrawFrame is not called, so the side characters found below were written by this function
    // itself.
    DrawScrollIndicators(run);
    // With one item row both indicators fall on the same cell and the later store, the lower one,
    // stays. On the last page of three the up arrow is therefore overwritten by 179.
    EXPECT_EQ(screen.Ch(run.Right, run.Top + 1), c.upper);
    EXPECT_EQ(screen.Ch(run.Right, run.Bottom - 1), c.lower);
    EXPECT_EQ(screen.Attr(run.Right, run.Top + 1), 0x17);
    EXPECT_EQ(screen.Attr(run.Right, run.Bottom - 1), 0x17);
    // Two cells, upper first, and nothing else.
    auto stores = screen.StoresSince(0);
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(RowOf(stores[0]), run.Top + 1);
    EXPECT_EQ(RowOf(stores[1]), run.Bottom - 1);
  }
}

TEST(PickScrollIndicators, NoneInAListThatFits) {
  Screen screen;
  Items items = Items::Numbered(4);
  PickRunState run = LaidOut(items);
  DrawScrollIndicators(run);
  EXPECT_EQ(screen.pc.VideoStores(), 0u);
}

TEST(PickPage, DrawsEveryRowThenTheHighlightThenTheIndicators) {
  Screen screen;
  PickSettings.TopRow = 2;
  PickSettings.VisibleRows = 20;
  Items items = Items::Numbered(42);
  PickRunState run = LaidOut(items);  // field 8: columns 33..46, rows 2..23
  run.First = 5;
  run.Current = 7;
  DrawFrame(run);
  // Marks the end of the frame's stores, so that those counted below belong to DrawPage.
  size_t before = screen.pc.Calls().size();
  DrawPage(run);
  auto stores = screen.StoresSince(before);
  // Twenty rows plus the highlighted row drawn a second time, 12 cells each (field 8 + 4), and the
  // two indicator cells.
  ASSERT_EQ(stores.size(), 21u * 12 + 2);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(screen.Text(37, 3 + i, 7), Items::Name(5 + i));
    // Item 7 with First 5 is the third row, index 2, and the one in the bar colours.
    EXPECT_EQ(screen.Attr(35, 3 + i), i == 2 ? 0x4F : 0x17) << i;
  }
  EXPECT_EQ(screen.Ch(34, 5), 16);
  EXPECT_EQ(screen.Ch(45, 5), 17);
  EXPECT_EQ(RowOf(stores[20 * 12]), 5);  // the highlight after the ordinary rows
  EXPECT_EQ(screen.Ch(46, 3), 24);
  EXPECT_EQ(screen.Ch(46, 22), 25);
}

TEST(PickPage, MonochromeDefaultsDifferOnlyInBrightness) {
  Screen screen(kMono);
  Items items = Items::Numbered(4);
  PickRunState run = LaidOut(items);
  DrawFrame(run);
  // The run starts at item 1, so row Top + 1 carries the bar and Top + 2 is the first ordinary
  // row.
  DrawPage(run);
  EXPECT_EQ(screen.Attr(run.Left, run.Top), 0x0F);          // frame white on black
  EXPECT_EQ(screen.Attr(run.Left + 4, run.Top + 1), 0x0F);  // bar white on black
  EXPECT_EQ(screen.Attr(run.Left + 4, run.Top + 2), 0x07);  // rows light grey on black
  EXPECT_EQ(screen.Text(run.Left + 4, run.Top + 2, 7), "Item 02");
  EXPECT_EQ(screen.pc.Cell(kColour, run.Left + 4, run.Top + 2), 0);  // nothing in B800h
}

TEST(PickPage, ColourDefaults) {
  Screen screen(kColour);
  Items items = Items::Numbered(4);
  PickRunState run = LaidOut(items);
  DrawFrame(run);
  DrawPage(run);
  EXPECT_EQ(screen.Attr(run.Left, run.Top), 0x17);
  EXPECT_EQ(screen.Attr(run.Left + 4, run.Top + 1), 0x4F);
  EXPECT_EQ(screen.Attr(run.Left + 4, run.Top + 2), 0x17);
}

}  // namespace
