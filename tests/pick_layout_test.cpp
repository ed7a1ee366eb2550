/*
 * Checks how item texts are read from their packed array and how the window's size and place
 * follow from the settings. Text tests take a run from LaidOut; the layout tests fill in the
 * items, element length and count themselves, then call ComputeLayout and compare the fields it
 * sets. PickSettings and ScreenRows are globals that feed the calculation, so tests that change
 * ScreenRows put 25 back at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pick_items.h"
#include "textui/cursor.h"
#include "textui/pick_list.h"
#include "textui/pick_run.h"

namespace {

using tests::Items;
using tests::LaidOut;
using tests::Screen;

template <unsigned N>
std::string Str(const ShortText<N>& t) {
  return std::string(reinterpret_cast<const char*>(t.chars), t.Length());
}

// An element is a length byte and the declared 4 characters, so items lie 5 bytes apart and item 4
// starts at byte 15. The empty third text must not shift the one after it.
TEST(PickItems, GetItemTextStepsByTheDeclaredLengthPlusOne) {
  Items items(4, {"ab", "cdef", "", "g"});
  PickRunState run = LaidOut(items);
  EXPECT_EQ(Str(GetItemText(run, 1)), "ab");
  EXPECT_EQ(Str(GetItemText(run, 2)), "cdef");
  EXPECT_EQ(Str(GetItemText(run, 3)), "");
  EXPECT_EQ(Str(GetItemText(run, 4)), "g");
}

TEST(PickItems, LongestItemIsOneMoreThanTheLongestText) {
  struct Case {
    Items items;
    uint8_t longest;
  } cases[] = {
      {Items(40, {"abc", std::string(21, 'y'), "1234567"}), 22},
      {Items(40, {""}), 1},
      // Texts are taken at 80 characters at most.
      {Items(120, {"short", std::string(100, 'z')}), 81},
  };
  for (const Case& c : cases) EXPECT_EQ(LongestItem(LaidOut(c.items)), c.longest);
  // The temporary list lives until the end of the statement, so the length is read in that same
  // statement.
  EXPECT_EQ(GetItemText(LaidOut(Items(120, {std::string(100, 'z')})), 1).Length(), 80);
}

TEST(PickItems, ALengthBytePastTheDeclaredLengthReadsOnlyItsOwnElement) {
  Items items(5, {"abcde", "fghij"});
  // The length is cut to the declared 5, which also makes the longest item 5 + 1 = 6 instead of
  // 10.
  items.SetLengthByte(1, 9);  // would run into "fghij"
  PickRunState run = LaidOut(items);
  EXPECT_EQ(Str(GetItemText(run, 1)), "abcde");
  EXPECT_EQ(LongestItem(run), 6);
}

// Width is ItemWidth, or the longest text plus one, but at most 80 - 6 = 74. Centring gives Left =
// (80 - (Width + 6)) / 2, at least 1; an anchored window is pushed back inside columns 1..80.
// TopRow moves up to ScreenRows - 2 at the latest, and Rows is cut to ScreenRows - Top - 1: 25 -
// 10 - 1 = 14 for "fitted at the bottom". Scrolling is needed when Count exceeds Rows.
struct LayoutCase {
  const char* name;
  int count, text_length;
  uint8_t column, top_row, visible_rows, item_width;
  bool column_is_left;
  uint8_t screen_rows;
  // expected
  int width, left, right, top, bottom, rows;
  bool scroll;
};

// Columns: count, text length, Column, TopRow, VisibleRows, ItemWidth,
// ColumnIsLeft, ScreenRows -> Width, Left, Right, Top, Bottom, Rows, ScrollNeeded.
const LayoutCase kLayouts[] = {
    {"centred, width 22", 5, 21, 0, 0, 0, 0, true, 25, 22, 26, 53, 7, 13, 5, false},
    {"centred, odd width", 5, 20, 0, 0, 0, 0, true, 25, 21, 26, 52, 7, 13, 5, false},
    {"programs' 42 items", 42, 21, 0, 2, 20, 0, true, 25, 22, 26, 53, 2, 23, 20, true},
    {"fitted at the bottom", 30, 21, 0, 10, 20, 0, true, 25, 22, 26, 53, 10, 25, 14, true},
    {"right-anchored", 5, 21, 60, 0, 0, 0, false, 25, 22, 33, 60, 7, 13, 5, false},
    {"left-anchored", 5, 21, 5, 0, 0, 0, true, 25, 22, 5, 32, 7, 13, 5, false},
    {"4 items, defaults", 4, 7, 0, 0, 0, 0, true, 25, 8, 33, 46, 7, 12, 4, false},
    {"ItemWidth wins", 4, 15, 0, 0, 0, 10, true, 25, 10, 32, 47, 7, 12, 4, false},
    {"VisibleRows above count", 3, 5, 0, 0, 20, 0, true, 25, 6, 34, 45, 7, 11, 3, false},
    {"one row of three", 3, 5, 0, 0, 1, 0, true, 25, 6, 34, 45, 7, 9, 1, true},
    {"43-row screen", 42, 21, 0, 30, 20, 0, true, 43, 22, 26, 53, 30, 43, 12, true},
    {"last row that leaves one item row", 5, 5, 0, 23, 0, 0, true, 25, 6, 34, 45, 23, 25, 1, true},
    // Outside the limits: moved or cut so that the window stays on the screen.
    {"text over 80 characters", 2, 100, 0, 0, 0, 0, true, 25, 74, 1, 80, 7, 10, 2, false},
    {"ItemWidth wider than the screen", 2, 5, 0, 0, 0, 200, true, 25, 74, 1, 80, 7, 10, 2, false},
    {"centred, 79 wide", 2, 72, 0, 0, 0, 0, true, 25, 73, 1, 79, 7, 10, 2, false},
    {"left-anchored past column 80", 5, 21, 70, 0, 0, 0, true, 25, 22, 53, 80, 7, 13, 5, false},
    {"right-anchored past column 1", 5, 21, 10, 0, 0, 0, false, 25, 22, 1, 28, 7, 13, 5, false},
    {"TopRow on the last row", 5, 5, 0, 25, 0, 0, true, 25, 6, 34, 45, 23, 25, 1, true},
    {"TopRow below the screen", 5, 5, 0, 40, 3, 0, true, 25, 6, 34, 45, 23, 25, 1, true},
};

TEST(PickLayout, PlacesAndSizesTheWindow) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    Screen screen;
    PickSettings.Column = c.column;
    PickSettings.TopRow = c.top_row;
    PickSettings.VisibleRows = c.visible_rows;
    PickSettings.ItemWidth = c.item_width;
    PickSettings.ColumnIsLeft = c.column_is_left;
    ScreenRows = c.screen_rows;
    // The declared length of 120 leaves room for the 100-character texts, so their limit comes
    // from the code under test and not from the array.
    Items items = Items::Uniform(c.count, c.text_length, 120);
    PickRunState run{};
    run.Items = items.Data();
    run.ItemLength = items.Length();
    run.Count = items.Count();
    ResetRun(run);
    ASSERT_TRUE(ComputeLayout(run));
    EXPECT_EQ(run.Width, c.width);
    EXPECT_EQ(run.Left, c.left);
    EXPECT_EQ(run.Right, c.right);
    EXPECT_EQ(run.Top, c.top);
    EXPECT_EQ(run.Bottom, c.bottom);
    EXPECT_EQ(run.Rows, c.rows);
    EXPECT_EQ(run.ScrollNeeded, c.scroll);
    // The geometry every drawing step relies on.
    EXPECT_EQ(run.Right - run.Left + 1, run.Width + 6);
    // The two frame lines enclose exactly Rows item rows.
    EXPECT_EQ(run.Bottom, run.Top + run.Rows + 1);
    EXPECT_GE(run.Left, 1);
    EXPECT_LE(run.Right, 80);
    EXPECT_LE(run.Bottom, ScreenRows);
  }
  ScreenRows = 25;
}

TEST(PickLayout, ResetRunUntagsEverythingAndStartsAtTheFirstItem) {
  Screen screen;
  Items items = Items::Numbered(42);
  PickRunState run = LaidOut(items);
  // Sets entry 0 too, although items count from 1, because the whole array must come out cleared.
  for (bool& t : run.Tagged) t = true;
  run.First = 9;
  run.Current = 12;
  ResetRun(run);
  EXPECT_EQ(run.First, 1);
  EXPECT_EQ(run.Current, 1);
  for (int i = 0; i < 256; ++i) ASSERT_FALSE(run.Tagged[i]) << i;
}

TEST(PickLayout, RefusesWhenNoWindowCanBeShown) {
  Screen screen;
  Items items = Items::Numbered(3);
  PickRunState run{};
  run.Items = items.Data();
  run.ItemLength = items.Length();
  run.Count = 0;
  EXPECT_FALSE(ComputeLayout(run));
  // A valid count again, so that the next refusal can come from the screen height alone.
  run.Count = 3;
  // Two frame lines and one item row need 3 screen rows: 2 are refused, and 3 give the smallest
  // window, rows 1..3.
  ScreenRows = 2;
  EXPECT_FALSE(ComputeLayout(run));
  ScreenRows = 3;
  ASSERT_TRUE(ComputeLayout(run));
  EXPECT_EQ(run.Top, 1);
  EXPECT_EQ(run.Bottom, 3);
  EXPECT_EQ(run.Rows, 1);
  ScreenRows = 25;
}

}  // namespace
