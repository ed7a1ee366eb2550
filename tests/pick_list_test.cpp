/*
 * Plays complete runs of the list with scripted keys and mouse actions and checks what each input
 * did. A test queues its input and calls Run; whenever the list reads a key, the hook Record
 * stores a Snapshot of the screen and then lets the test's on_key alter the key or the settings.
 * Afterwards the log, the video stores between two snapshots and the global PickResult are
 * compared with what is expected. The queued input has to contain something that ends the run, or
 * the empty keyboard throws and Run reports a failure.
 */
#include "textui/pick_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bios_keyboard.h"
#include "tests/support/bios_mouse.h"
#include "tests/support/pick_items.h"
#include "textui/keys.h"
#include "textui/pick_run.h"

namespace {

using tests::ColumnOf;
using tests::Items;
using tests::LaidOut;
using tests::RowOf;
using tests::Screen;
using tests::ScriptedKeyboard;
using tests::ScriptedMouse;

constexpr KeyCode kDown = kKeyDown, kUp = kKeyUp, kPgDn = kKeyPgDn, kPgUp = kKeyPgUp;
constexpr KeyCode kHome = kKeyHome, kEnd = kKeyEnd, kEnter = kKeyEnter, kEsc = kKeyEsc;
constexpr KeyCode kSpace = kKeySpace;

// Both numbers count from 1: the highlighted item and the item on the first row of the page.
struct Pos {
  int current, first;
  bool operator==(const Pos&) const = default;
};
// Lets gtest print a failed comparison as (21, 2) instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Pos& p) {
  return os << "(" << p.current << ", " << p.first << ")";
}

// What the list showed when it read a key: the state left by the key before.
struct Snapshot {
  KeyCode key;   // as GetKey gave it
  Pos pos;       // Current from the hook, First from the screen
  int bar_row;   // the row drawn in the bar colours
  uint8_t tag;   // the tag column of that row
  size_t calls;  // test PC calls so far
};

class PickLoop;
// The key hook is a plain function that receives just the key and the index, so it finds the
// fixture through this pointer. It is set while a fixture exists and null otherwise.
PickLoop* g_loop = nullptr;

class PickLoop : public testing::Test {
 protected:
  // The members, screen among them, are already built when this body runs, so these settings are
  // made after the Screen. With 42 items they give a page of 20 on rows 3..22.
  PickLoop() {
    g_loop = this;
    PickSettings.TopRow = 2;
    PickSettings.VisibleRows = 20;
    PickSettings.KeyHook = Record;
  }
  ~PickLoop() override { g_loop = nullptr; }

  void UseMouse() { mouse.emplace(screen.pc); }

  // Queues keystrokes as the keyboard delivers them: extended keys as 0 and
  // their scan code.
  void Keys(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) {
      // Extended codes are the scan code plus 128, so 208 is sent as scan code 80. Codes below 199
      // are typed as characters, even those above 128 such as 0x85.
      if (k >= 199)
        kb.Extended(static_cast<uint8_t>(k - 128));
      else
        kb.Type({k});
    }
  }

  void Run(const Items& items) {
    InitKeyInput();
    // The run's own state is out of reach, so the same window is computed here from the same
    // settings. It must be ready before the list starts, because Record uses it at the first key.
    layout = LaidOut(items);
    log.clear();
    // Turns a script without an ending key into a test failure instead of an endless wait.
    try {
      items.Run();
    } catch (const tests::KeyboardEmpty&) {
      FAIL() << "the list was still waiting for a key";
    }
    // Closes the range of the last key, which has no later snapshot to end it.
    end_calls = screen.pc.Calls().size();
  }

  // The item on the first item row, read from the screen ("Item NN").
  int FirstOnScreen() const { return std::stoi(screen.Text(layout.Left + 9, layout.Top + 1, 2)); }
  // Finds the bar by the attribute in the left marker column, using the bar colours set at this
  // moment. Returns 0, which is no screen row, when none matches, for example after a hook has
  // changed BarBack and before the list redraws.
  int BarRow() const {
    for (int y = layout.Top + 1; y < layout.Bottom; ++y)
      if (screen.Attr(layout.Left + 1, y) == MakeAttr(PickSettings.BarFore, PickSettings.BarBack))
        return y;
    return 0;
  }

  // The snapshot is taken before on_key runs, so it holds the key as delivered and a screen not
  // yet affected by what on_key changes.
  static void Record(KeyCode& key, uint8_t current) {
    PickLoop& t = *g_loop;
    int bar = t.BarRow();
    t.log.push_back({key,
                     {current, t.FirstOnScreen()},
                     bar,
                     bar ? t.screen.Ch(t.layout.Left + 2, bar) : uint8_t{0},
                     t.screen.pc.Calls().size()});
    if (t.on_key) t.on_key(key, current);
  }

  // Positions at each key read and at the end: the start, then after each key
  // but the last (the one that ended the run).
  std::vector<Pos> Positions() const {
    std::vector<Pos> v;
    for (const Snapshot& s : log) v.push_back(s.pos);
    return v;
  }
  // The video stores made while handling key number i (0-based).
  std::vector<testpc::Call> StoresOfKey(size_t i) const {
    // Whatever happens between two hook calls belongs to the earlier key. Calls of other kinds,
    // such as keyboard reads, are filtered out below.
    size_t to = i + 1 < log.size() ? log[i + 1].calls : end_calls;
    std::vector<testpc::Call> out;
    for (size_t c = log[i].calls; c < to; ++c)
      if (screen.pc.Calls()[c].kind == testpc::CallKind::StoreVideoWord)
        out.push_back(screen.pc.Calls()[c]);
    return out;
  }
  // Reads the result left by the finished run and gives the tagged item numbers in ascending
  // order.
  std::vector<int> TagsSet() const {
    std::vector<int> v;
    for (int i = 0; i < 256; ++i)
      if (PickResult.Tags[i]) v.push_back(i);
    return v;
  }

  // The keyboard and mouse scripts are built on screen.pc, so screen has to be declared before
  // them: members are constructed in order of declaration.
  Screen screen;
  ScriptedKeyboard kb{screen.pc, 1000};
  std::optional<ScriptedMouse> mouse;
  PickRunState layout{};
  std::vector<Snapshot> log;
  size_t end_calls = 0;
  // A test's own addition to the hook; left empty, the keys pass through unchanged.
  std::function<void(KeyCode&, uint8_t)> on_key;
};

std::vector<KeyCode> Repeat(KeyCode k, int n) { return std::vector<KeyCode>(n, k); }

struct PositionCase {
  const char* name;
  int count;
  std::vector<KeyCode> lead;  // brings the list to `from`
  Pos from;
  std::vector<KeyCode> keys;
  std::vector<Pos> expect;  // after each of keys
};

// In a list that scrolls, the page keys move Current and First by 20 each and then limit them:
// Current to 1..42, First to 1..23, since 42 - 20 + 1 = 23. So PgDn takes (21, 21) to (41, 23),
// and PgUp takes (22, 3) to (2, 1). A single step past the edge moves First by one, while a list
// that fits wraps on Up and Down and sends the page keys to its ends.
TEST_F(PickLoop, MovesTheHighlightAndThePage) {
  const PositionCase cases[] = {
      {"Down off the page", 42, Repeat(kDown, 19), {20, 1}, {kDown}, {{21, 2}}},
      {"Up off the page", 42, {kPgDn}, {21, 21}, {kUp}, {{20, 20}}},
      {"no wrap at the end", 42, {kEnd}, {42, 23}, {kDown}, {{42, 23}}},
      {"no wrap at the start", 42, {}, {1, 1}, {kUp}, {{1, 1}}},
      {"PgDn three times", 42, {}, {1, 1}, {kPgDn, kPgDn, kPgDn}, {{21, 21}, {41, 23}, {42, 23}}},
      {"PgUp three times", 42, {kEnd}, {42, 23}, {kPgUp, kPgUp, kPgUp}, {{22, 3}, {2, 1}, {1, 1}}},
      {"End and Home",
       42,
       Repeat(kDown, 5),
       {6, 1},
       {kEnd, kHome, kHome},
       {{42, 23}, {1, 1}, {1, 1}}},
      {"PgDn then Up within the page",
       42,
       {kPgDn, kDown},
       {22, 21},
       {kUp, kUp},
       {{21, 21}, {20, 20}}},
      {"letters and unused codes",
       42,
       {kDown},
       {2, 1},
       {'a', 'Z', 'q', 0x85, 9},
       {{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}},
      {"a list that fits wraps",
       5,
       {},
       {1, 1},
       {kUp, kDown, kDown, kUp},
       {{5, 1}, {1, 1}, {2, 1}, {1, 1}}},
      {"page keys in a list that fits",
       5,
       {kDown},
       {2, 1},
       {kPgDn, kPgDn, kPgUp, kPgUp},
       {{5, 1}, {5, 1}, {1, 1}, {1, 1}}},
      {"Home and End in a list that fits", 5, {}, {1, 1}, {kEnd, kHome}, {{5, 1}, {1, 1}}},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.lead);
    Keys(c.keys);
    Keys({kEsc});
    Run(Items::Numbered(c.count));
    std::vector<Pos> got = Positions();
    // One snapshot for the start and one for the effect of each key. The final Esc adds none of
    // its own, because its snapshot is the one that shows the last key's effect.
    ASSERT_EQ(got.size(), 1 + c.lead.size() + c.keys.size());
    EXPECT_EQ(got.front(), (Pos{1, 1}));
    // Confirms that the lead keys really reached the starting position; otherwise the case would
    // test something else.
    EXPECT_EQ(got[c.lead.size()], c.from);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const Snapshot& s = log[c.lead.size() + 1 + i];
      EXPECT_EQ(s.pos, c.expect[i]) << "after key " << i;
      // For (21, 2) with Top 2 this is 2 + 1 + 21 - 2 = 22, the last row of the page.
      EXPECT_EQ(s.bar_row, layout.Top + 1 + s.pos.current - s.pos.first) << "after key " << i;
    }
    EXPECT_EQ(PickResult.LastKey, kEsc);
    // Esc too reports the highlighted item as chosen, so the index alone doesn't tell a cancelled
    // run from an accepted one.
    EXPECT_EQ(PickResult.ChosenIndex, c.expect.empty() ? c.from.current : c.expect.back().current);
  }
}

struct RedrawCase {
  const char* name;
  int count;
  std::vector<KeyCode> lead;
  KeyCode key;
  int rows;         // item rows redrawn
  bool indicators;  // the two indicator cells too
};

// An in-page step redraws two rows; the page is redrawn when First changes
// and for the page keys in a list that scrolls; nothing else draws.
TEST_F(PickLoop, RedrawsOnlyWhatChanged) {
  // Steps that leave the page first redraw the old row as an ordinary one, hence 1 + page: 22 rows
  // of 12 cells and 2 indicators, 266 stores. Down on the last item still redraws its row twice,
  // plain and then highlighted. Home and End draw nothing when the highlight is already there, but
  // otherwise the whole page, even from item 2 where First stays 1.
  const int page = 20 + 1;  // the page's rows and the highlight again
  const RedrawCase cases[] = {
      {"Down in the page", 42, {}, kDown, 2, false},
      {"Up in the page", 42, {kDown, kDown}, kUp, 2, false},
      {"Down off the page", 42, Repeat(kDown, 19), kDown, 1 + page, true},
      {"Up off the page", 42, {kPgDn}, kUp, 1 + page, true},
      {"Down at the end", 42, {kEnd}, kDown, 2, false},
      {"PgDn", 42, {}, kPgDn, page, true},
      {"PgDn on the last item", 42, {kEnd}, kPgDn, page, true},
      {"PgUp on the first item", 42, {}, kPgUp, page, true},
      {"End", 42, {}, kEnd, page, true},
      {"End on the last item", 42, {kEnd}, kEnd, 0, false},
      {"Home", 42, {kDown}, kHome, page, true},
      {"Home on the first item", 42, {}, kHome, 0, false},
      {"Space", 42, {}, kSpace, 1, false},
      {"a letter", 42, {}, 'x', 0, false},
      {"Enter", 42, {kDown}, kEnter, 0, false},
      {"PgDn in a list that fits", 5, {}, kPgDn, 2, false},
      {"PgUp on the first item of a list that fits", 5, {}, kPgUp, 0, false},
      {"Down wrapping", 5, {kEnd}, kDown, 2, false},
      {"Home in a list that fits", 5, {kDown}, kHome, 5 + 1, false},
  };
  for (const RedrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.lead);
    Keys({c.key});
    if (c.key != kEnter) Keys({kEsc});  // Enter ends the run itself
    Run(Items::Numbered(c.count));
    const int row_cells = layout.Width + 4;
    // The lead keys take the indexes before this one, so their drawing is left out of the count.
    auto stores = StoresOfKey(c.lead.size());
    EXPECT_EQ(stores.size(), static_cast<size_t>(c.rows * row_cells + (c.indicators ? 2 : 0)));
    for (const testpc::Call& s : stores) {
      bool inside = ColumnOf(s) > layout.Left && ColumnOf(s) < layout.Right &&
                    RowOf(s) > layout.Top && RowOf(s) < layout.Bottom;
      bool indicator = ColumnOf(s) == layout.Right &&
                       (RowOf(s) == layout.Top + 1 || RowOf(s) == layout.Bottom - 1);
      // Beyond the item rows just the two indicator cells may be written, and those only in cases
      // that expect them.
      ASSERT_TRUE(inside || (c.indicators && indicator)) << ColumnOf(s) << "," << RowOf(s);
    }
    if (c.rows == 2) {  // the old row first, then the new one, each in one piece
      EXPECT_EQ(RowOf(stores.front()), log[c.lead.size()].bar_row);
      // The last store lies in the same row as the first one after the old row, so the second
      // block is a single row too.
      EXPECT_EQ(RowOf(stores.back()), RowOf(stores[row_cells]));
      EXPECT_EQ(RowOf(stores[row_cells]), log[c.lead.size() + 1].bar_row);
    }
  }
}

TEST_F(PickLoop, DrawsTheFrameAndTitleOncePerRun) {
  PickSettings.Title = "ABC";
  Keys({kPgDn, kDown, kEnd, kUp, kHome, kSpace, kPgUp, kDown, kEsc});
  Run(Items::Numbered(42));
  // Set-up: the box, the title, the cleared inside and the first page.
  const int w = layout.Right - layout.Left + 1;
  const int rows = layout.Rows;
  // For this window, 14 columns wide with 20 item rows, that is 28 + 40 for the box, 7 for the
  // title, 240 for clearing the inside, 252 for the rows with the highlight and 2 indicators: 569
  // stores.
  auto setup = screen.StoresSince(0, log[0].calls);
  EXPECT_EQ(setup.size(), static_cast<size_t>(2 * w + 2 * rows + 7 + rows * (w - 2) +
                                              (rows + 1) * (layout.Width + 4) + 2));
  EXPECT_EQ(screen.Text(36, layout.Top, 7), "[ ABC ]");
  // After the first page the frame may be touched only at the two indicator cells in its right
  // side.
  for (const testpc::Call& s : screen.StoresSince(log[0].calls)) {
    ASSERT_NE(RowOf(s), layout.Top);
    ASSERT_NE(RowOf(s), layout.Bottom);
    ASSERT_NE(ColumnOf(s), layout.Left);
    if (ColumnOf(s) == layout.Right) {
      ASSERT_TRUE(RowOf(s) == layout.Top + 1 || RowOf(s) == layout.Bottom - 1);
    }
  }
}

TEST_F(PickLoop, SpaceTagsAndEnterTagsTheHighlightedItem) {
  // Two steps lead to item 3, which Space tags without moving on; six more reach item 9, which
  // Enter tags as it ends the run.
  Keys({kDown, kDown, kSpace});
  Keys(Repeat(kDown, 6));
  Keys({kEnter});
  Run(Items::Numbered(42));
  EXPECT_EQ(TagsSet(), (std::vector<int>{3, 9}));
  EXPECT_EQ(PickResult.LastKey, kEnter);
  EXPECT_EQ(PickResult.ChosenIndex, 9);
  EXPECT_EQ(screen.Ch(layout.Left + 2, layout.Top + 3), 251);  // item 3, now ordinary
  // The tag that Enter adds is found in PickResult but not on the screen.
  EXPECT_EQ(screen.Ch(layout.Left + 2, layout.Top + 9), ' ');  // Enter redraws nothing
}

TEST_F(PickLoop, SpaceTwiceUntags) {
  Keys({kDown, kSpace, kSpace, kEsc});
  Run(Items::Numbered(42));
  ASSERT_EQ(log.size(), 4u);
  // Key 0 is Down and key 1 the first Space, so snapshot 2 is the first to show its effect.
  EXPECT_EQ(log[2].tag, 251);  // after the first Space
  EXPECT_EQ(log[3].tag, ' ');  // after the second
  EXPECT_TRUE(TagsSet().empty());
}

TEST_F(PickLoop, EscEndsWithTheTagsSoFarAndDoesNotTag) {
  Keys({kSpace, kDown, kDown, kSpace, kDown, kEsc});
  Run(Items::Numbered(42));
  EXPECT_EQ(TagsSet(), (std::vector<int>{1, 3}));
  EXPECT_EQ(PickResult.LastKey, kEsc);
  EXPECT_EQ(PickResult.ChosenIndex, 4);
}

TEST_F(PickLoop, WithoutAllowEscapeEscDoesNothing) {
  PickSettings.AllowEscape = false;
  Keys({kDown, kEsc, kEsc, kEnter});
  Run(Items::Numbered(42));
  // The refused Esc keys still pass through the hook, so they are counted here.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_TRUE(StoresOfKey(1).empty());
  EXPECT_EQ(PickResult.LastKey, kEnter);
  EXPECT_EQ(TagsSet(), (std::vector<int>{2}));
}

TEST_F(PickLoop, WithoutAllowTaggingSpaceDoesNothingAndEnterTagsNothing) {
  // Turns off both ways of tagging: the toggle key and the tag that a select key sets on the
  // highlighted item.
  PickSettings.AllowTagging = false;
  Keys({kSpace, kDown, kEnter});
  Run(Items::Numbered(42));
  EXPECT_TRUE(StoresOfKey(0).empty());
  EXPECT_TRUE(TagsSet().empty());
  EXPECT_EQ(PickResult.LastKey, kEnter);
  EXPECT_EQ(PickResult.ChosenIndex, 2);
}

TEST_F(PickLoop, AHookCanTurnAKeyIntoASelectKeyOrIntoNothing) {
  // The list acts on the key as the hook leaves it, and 0 means no action. Both Downs are
  // swallowed, PgDn goes to 21, and the 'x' turned into Enter picks that item.
  on_key = [](KeyCode& key, uint8_t) {
    if (key == 'x') key = kEnter;
    if (key == kDown) key = 0;
  };
  Keys({kDown, kPgDn, kDown, 'x', kEsc});
  Run(Items::Numbered(42));
  ASSERT_EQ(log.size(), 4u);  // 'x' ended it; Esc was never read
  EXPECT_TRUE(StoresOfKey(0).empty());
  EXPECT_EQ(log[3].pos, (Pos{21, 21}));
  EXPECT_EQ(PickResult.LastKey, kEnter);
  EXPECT_EQ(PickResult.ChosenIndex, 21);
  EXPECT_EQ(TagsSet(), (std::vector<int>{21}));
  EXPECT_EQ(kb.Pending(), 1u);
}

TEST_F(PickLoop, KeyZeroEndsTheRunWhenItIsASelectKey) {
  // Select keys are looked up before a zero key is dropped, so 0 can end a run and tags the
  // highlighted item like any other select key.
  PickSettings.SelectKeys.Add(0);
  on_key = [](KeyCode& key, uint8_t) {
    if (key == 'x') key = 0;
  };
  Keys({kDown, 'x'});
  Run(Items::Numbered(42));
  EXPECT_EQ(PickResult.LastKey, 0);
  EXPECT_EQ(TagsSet(), (std::vector<int>{2}));
}

TEST_F(PickLoop, KeyZeroIsIgnoredEvenAsAToggleKey) {
  // Here the zero key is dropped before the toggle keys are looked up, unlike its treatment as a
  // select key.
  PickSettings.ToggleKeys.Add(0);
  on_key = [](KeyCode& key, uint8_t) {
    if (key == 'x') key = 0;
  };
  Keys({'x', kEsc});
  Run(Items::Numbered(42));
  EXPECT_TRUE(StoresOfKey(0).empty());
  EXPECT_TRUE(TagsSet().empty());
}

// A free function because KeyHook holds a plain function pointer. It replaces Record, so nothing
// is logged once it is installed.
void EverythingIsEsc(KeyCode& key, uint8_t) { key = kEsc; }

TEST_F(PickLoop, AHookMayInstallAnotherForTheRestOfTheRun) {
  on_key = [](KeyCode& key, uint8_t) {
    // The new hook takes over from the next key on: the second Down becomes Esc while item 2 is
    // highlighted, and the third stays in the queue.
    if (key == 'n') PickSettings.KeyHook = EverythingIsEsc;
  };
  Keys({kDown, 'n', kDown, kDown});
  Run(Items::Numbered(42));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(PickResult.LastKey, kEsc);
  EXPECT_EQ(PickResult.ChosenIndex, 2);
  EXPECT_EQ(kb.Pending(), 1u);
}

TEST_F(PickLoop, TheHookGetsTheHighlightedIndex) {
  std::vector<int> seen;
  on_key = [&seen](KeyCode&, uint8_t current) { seen.push_back(current); };
  Keys({kDown, kDown, kEnd, kEsc});
  Run(Items::Numbered(42));
  // The index is the one from before the key is handled: End is seen with 3, and its effect, 42,
  // with the key that follows.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 42}));
}

// Colours, keys and flags are read each time they are used; the window's
// place, size and title only at the start.
TEST_F(PickLoop, SettingsChangedDuringARun) {
  PickSettings.Title = "ABC";
  on_key = [](KeyCode& key, uint8_t) {
    if (key != 'c') return;
    PickSettings.BarBack = 2;
    PickSettings.AllowEscape = false;
    PickSettings.TopRow = 5;
    PickSettings.VisibleRows = 3;
    PickSettings.Column = 1;
    PickSettings.Title = "Other";
    // Enter is no longer a select key after this, so from here on just 'z' can end the run.
    PickSettings.SelectKeys = KeySet('z');
  };
  Keys({'c', kDown, kEsc, kEnter, kPgDn, 'z'});
  Run(Items::Numbered(42));
  ASSERT_EQ(log.size(), 6u);  // neither Esc nor Enter ended it
  EXPECT_EQ(PickResult.LastKey, 'z');
  // PgDn went from 2 to 22, a step of 20, so the VisibleRows of 3 set during the run had no effect
  // on the page size.
  EXPECT_EQ(PickResult.ChosenIndex, 22);
  // The page drawn by PgDn lies where the run started, in the new bar colour.
  EXPECT_EQ(screen.Text(layout.Left + 4, 3, 7), "Item 21");
  // Item 22 is the second row of the page that starts at 21, hence row 4; the bar is now 15 on 2.
  EXPECT_EQ(screen.Attr(layout.Left + 1, 4), 0x2F);
  EXPECT_EQ(screen.Text(36, 2, 7), "[ ABC ]");
  EXPECT_EQ(screen.Ch(layout.Right, 3), 24);
}

TEST_F(PickLoop, ANewRunStartsUntaggedAtTheTop) {
  Keys({kDown, kSpace, kEnter});
  Run(Items::Numbered(42));
  ASSERT_EQ(TagsSet(), (std::vector<int>{2}));
  Keys({kEsc});
  // The first run left a tag on item 2 in PickResult, so an empty set now shows that the second
  // run replaced it.
  Run(Items::Numbered(42));
  EXPECT_TRUE(TagsSet().empty());
  EXPECT_EQ(PickResult.ChosenIndex, 1);
  EXPECT_EQ(PickResult.LastKey, kEsc);
}

TEST_F(PickLoop, ANullHookIsTheDoNothingHook) {
  // This also removes Record, so the log stays empty and only PickResult can be checked.
  PickSettings.KeyHook = nullptr;
  Keys({kDown, kEnter});
  Run(Items::Numbered(42));
  EXPECT_EQ(PickResult.ChosenIndex, 2);
  EXPECT_EQ(PickResult.LastKey, kEnter);
}

TEST_F(PickLoop, AnEmptyListDrawsNothingAndReadsNoKey) {
  // Stale results are planted in all three fields, so the zeros below must have been written by
  // the empty run.
  for (bool& t : PickResult.Tags) t = true;
  PickResult.LastKey = 99;
  PickResult.ChosenIndex = 7;
  // Queued to show that it is still there afterwards, and so was never read.
  Keys({kEnter});
  Items items = Items::Numbered(3);
  RunPickList(items.Data(), items.Length(), 0);
  EXPECT_EQ(screen.pc.VideoStores(), 0u);
  EXPECT_EQ(kb.Pending(), 1u);
  EXPECT_TRUE(TagsSet().empty());
  EXPECT_EQ(PickResult.LastKey, 0);
  EXPECT_EQ(PickResult.ChosenIndex, 0);
}

TEST_F(PickLoop, AWindowOutsideTheLimitsIsStillDrawnOnTheScreen) {
  // The field is cut to 74 and the top row moved from 30 to 23, which leaves one item row. The
  // keys then check that moving and paging also work with a page of one.
  PickSettings.ItemWidth = 250;
  PickSettings.TopRow = 30;
  PickSettings.Title = "ABC";
  Keys({kDown, kPgDn, kEnd, kEnter});
  Run(Items::Numbered(42));
  // A text row takes 160 bytes, two for each of 80 cells, so 25 rows end at offset 4000.
  for (const testpc::Call& s : screen.StoresSince(0)) ASSERT_LT(s.offset, 25 * 160);
  EXPECT_EQ(layout.Left, 1);
  EXPECT_EQ(layout.Right, 80);
  EXPECT_EQ(screen.Text(1, 23, 2), "\xDA\xC4");
  EXPECT_EQ(screen.Text(79, 25, 2), "\xC4\xD9");
  EXPECT_EQ(PickResult.ChosenIndex, 42);
}

// The mouse moves the highlight but never wraps it; its right button is Esc.
class PickMouse : public PickLoop {
 protected:
  PickMouse() { UseMouse(); }
  ScriptedMouse& Mouse() { return *mouse; }
  // One mouse action for the next key read; Then() leaves a query with no
  // action, so that a waiting keystroke is read.
  void MouseUp() { Mouse().Move(0, -2).Then(); }
  void MouseDown() { Mouse().Move(0, 2).Then(); }
  // A keystroke gets through only at a query without a mouse action, so the test needs one of
  // these for each key it wants between mouse moves.
  void Quiet() { Mouse().Then(); }
};

TEST_F(PickMouse, MovesButDoesNotWrapInAListThatFits) {
  MouseUp();    // on item 1: stays
  Quiet();      // End
  MouseDown();  // on item 5: stays
  MouseUp();
  MouseDown();
  Quiet();  // Down wraps
  // The mouse script sets the order: End is read at the first quiet query, Down at the second, and
  // Esc once the script is used up.
  Keys({kEnd, kDown, kEsc});
  Run(Items::Numbered(5));
  std::vector<KeyCode> keys;
  for (const Snapshot& s : log) keys.push_back(s.key);
  EXPECT_EQ(keys,
            (std::vector<KeyCode>{kMouseUp, kEnd, kMouseDown, kMouseUp, kMouseDown, kDown, kEsc}));
  // On item 1 a mouse move up stays put, where the Up key would wrap to 5. On item 5 a move down
  // stays too, but the Down key wraps to 1.
  EXPECT_EQ(Positions(),
            (std::vector<Pos>{{1, 1}, {1, 1}, {5, 1}, {5, 1}, {4, 1}, {5, 1}, {1, 1}}));
}

TEST_F(PickMouse, ScrollsAListThatDoesNot) {
  // Nineteen moves reach item 20, the last on the page, and the twentieth scrolls to (21, 2).
  for (int i = 0; i < 20; ++i) MouseDown();
  Keys({kEnd});
  Quiet();
  MouseDown();  // at the end: stays
  Keys({kEsc});
  Run(Items::Numbered(42));
  std::vector<Pos> got = Positions();
  ASSERT_EQ(got.size(), 23u);
  EXPECT_EQ(got[19], (Pos{20, 1}));
  EXPECT_EQ(got[20], (Pos{21, 2}));
  EXPECT_EQ(got[21], (Pos{42, 23}));
  EXPECT_EQ(got[22], (Pos{42, 23}));
}

TEST_F(PickMouse, RightButtonEndsLikeEsc) {
  Quiet();
  Quiet();
  Mouse().Press(ScriptedMouse::kRight).Then().Release(ScriptedMouse::kRight);
  Keys({kSpace, kDown});
  Run(Items::Numbered(42));
  // The button's own code is reported rather than Esc, so a caller that looks for a cancelled run
  // has to test for both.
  EXPECT_EQ(PickResult.LastKey, kMouseRightButton);
  EXPECT_EQ(PickResult.ChosenIndex, 2);
  // Item 1 was tagged by Space; item 2, highlighted when the button ended the run, stays untagged.
  EXPECT_EQ(TagsSet(), (std::vector<int>{1}));
}

TEST_F(PickMouse, WithoutAllowEscapeTheButtonsDoNothing) {
  PickSettings.AllowEscape = false;
  Quiet();
  // The right button goes up as the left goes down, so no quiet query between.
  Mouse().Press(ScriptedMouse::kRight).Then().Release(ScriptedMouse::kRight);
  Mouse().Press(ScriptedMouse::kLeft).Then().Release(ScriptedMouse::kLeft);
  Keys({kDown, kEnter});
  Run(Items::Numbered(42));
  std::vector<KeyCode> keys;
  for (const Snapshot& s : log) keys.push_back(s.key);
  EXPECT_EQ(keys, (std::vector<KeyCode>{kDown, kMouseRightButton, kMouseLeftButton, kEnter}));
  // Indexes 1 and 2 are the right and the left button: both reach the hook, but neither draws
  // anything.
  EXPECT_TRUE(StoresOfKey(1).empty());
  EXPECT_TRUE(StoresOfKey(2).empty());
  EXPECT_EQ(PickResult.LastKey, kEnter);
  // Still the item that Down reached, so the buttons did not move the highlight either.
  EXPECT_EQ(PickResult.ChosenIndex, 2);
}

}  // namespace
