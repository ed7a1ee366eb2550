// The console PC's parts that translate: the changed span of a row, the
// console's key and mouse records as the machine's events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/console/cell_spans.h"
#include "platform/windows/console/console_keys.h"
#include "platform/windows/console/console_mouse.h"
#include "platform/windows/console/wine.h"

namespace {

using vpc::Key;

// Two equal rows are built, the listed columns of the second are altered, and the one span that
// comes back must run from the first altered column to the last, both included.
TEST(CellSpans, OnlyTheColumnsThatDiffer) {
  struct Case {
    std::vector<int> changed;  // columns of an 80-column row
    int first, last;
  };
  // No change is first 0 and last -1, so last - first + 1 gives 0 columns. Changes at 3 and 40
  // give one span of 38 columns, the 36 equal ones between them included.
  const Case cases[] = {
      {{}, 0, -1}, {{0}, 0, 0}, {{79}, 79, 79}, {{3, 40}, 3, 40}, {{0, 79}, 0, 79},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> before(80, 0x00070020), after(80, 0x00070020);
    for (int col : c.changed) after[static_cast<size_t>(col)] = 0x001F0041;
    const winpc::Span span = winpc::ChangedSpan(before.data(), after.data(), 80);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
    EXPECT_EQ(span.Empty(), c.changed.empty());
  }
}

TEST(CellSpans, AnAttributeAloneIsAChange) {
  std::vector<uint32_t> before(80, 0x00070020), after(80, 0x00070020);
  // The low half stays 0x0020 and only the high half goes from 0x0007 to 0x0070, so comparing
  // characters alone would miss this cell.
  after[12] = 0x00700020;
  const winpc::Span span = winpc::ChangedSpan(before.data(), after.data(), 80);
  EXPECT_EQ(span.first, 12);
  EXPECT_EQ(span.last, 12);
}

// Fields not set here stay zero, the scan code among them, so a case rests on the key code,
// character, control state and up or down alone.
KEY_EVENT_RECORD Record(WORD vk, wchar_t ch, DWORD state = 0, BOOL down = TRUE) {
  KEY_EVENT_RECORD r{};
  r.bKeyDown = down;
  r.wRepeatCount = 1;
  r.wVirtualKeyCode = vk;
  r.uChar.UnicodeChar = ch;
  r.dwControlKeyState = state;
  return r;
}

TEST(ConsoleKeys, RecordsBecomeTheMachinesKeys) {
  struct Case {
    KEY_EVENT_RECORD record;
    Key key;
    uint8_t mods;
    char32_t ch;
    const char* name;
  };
  // Shift is reported with Page Down but not with a letter, whose character already shows it.
  // Ctrl+T arrives as 0x14 and must come back as 't' (0x74) with the Ctrl modifier. Right Alt
  // alone counts as Alt, and the letter then comes from the key code if the record has no
  // character; with left Ctrl and a character it is AltGr, and no modifier is left.
  const Case cases[] = {
      {Record(VK_DOWN, 0), Key::kDown, 0, 0, "arrow"},
      {Record(VK_NEXT, 0, SHIFT_PRESSED), Key::kPageDown, vpc::kModShift, 0, "shift_pgdn"},
      {Record(VK_HOME, 0, LEFT_CTRL_PRESSED), Key::kHome, vpc::kModCtrl, 0, "ctrl_home"},
      {Record(VK_F10, 0, LEFT_ALT_PRESSED), Key::kF10, vpc::kModAlt, 0, "alt_f10"},
      {Record(VK_ESCAPE, 0), Key::kEscape, 0, 0, "esc_as_wine_gives_it"},
      {Record(VK_ESCAPE, 0x1B), Key::kEscape, 0, 0, "esc_as_windows_gives_it"},
      {Record(VK_RETURN, L'\r'), Key::kEnter, 0, 0, "enter"},
      {Record(VK_SPACE, L' '), Key::kChar, 0, U' ', "space"},
      {Record('A', L'A', SHIFT_PRESSED), Key::kChar, 0, U'A', "shifted_letter"},
      {Record('A', L'A', CAPSLOCK_ON), Key::kChar, 0, U'A', "caps_lock"},
      {Record('T', 0x14, LEFT_CTRL_PRESSED), Key::kChar, vpc::kModCtrl, U't', "ctrl_t"},
      {Record('X', L'x', LEFT_ALT_PRESSED), Key::kChar, vpc::kModAlt, U'x', "alt_x"},
      {Record('X', 0, RIGHT_ALT_PRESSED), Key::kChar, vpc::kModAlt, U'x', "alt_x_no_char"},
      {Record('E', 0x20AC, LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), Key::kChar, 0, 0x20AC, "altgr"},
      {Record(VK_NUMPAD7, L'7'), Key::kChar, 0, U'7', "keypad_digit"},
      {Record(VK_CLEAR, 0), Key::kCenter, 0, 0, "keypad_five"},
      {Record(0, 0xE9), Key::kChar, 0, 0xE9, "accented"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vpc::KeyEvent key;
    ASSERT_TRUE(winpc::ConsoleKey(c.record, key));
    EXPECT_EQ(key.key, c.key);
    EXPECT_EQ(key.mods, c.mods);
    EXPECT_EQ(key.ch, c.ch);
  }
}

// The first record differs from the arrow case above only in being a release. The others are
// presses whose state already has the modifier's own bit set.
TEST(ConsoleKeys, ReleasesAndModifiersAloneAreNoKeys) {
  vpc::KeyEvent key;
  EXPECT_FALSE(winpc::ConsoleKey(Record(VK_DOWN, 0, 0, FALSE), key));
  EXPECT_FALSE(winpc::ConsoleKey(Record(VK_SHIFT, 0, SHIFT_PRESSED), key));
  EXPECT_FALSE(winpc::ConsoleKey(Record(VK_CONTROL, 0, LEFT_CTRL_PRESSED), key));
  EXPECT_FALSE(winpc::ConsoleKey(Record(VK_MENU, 0, LEFT_ALT_PRESSED), key));
}

// Keeps the mouse events in the order they arrive, so that one record giving two events, or none,
// shows in the list.
class Recorded : public vpc::InputSink {
 public:
  void OnKey(const vpc::KeyEvent&) override {}
  void OnMouse(const vpc::MouseEvent& mouse) override { seen.push_back(mouse); }
  std::vector<vpc::MouseEvent> seen;
};

MOUSE_EVENT_RECORD Mouse(SHORT col, SHORT row, DWORD buttons, DWORD flags = 0) {
  MOUSE_EVENT_RECORD m{};
  m.dwMousePosition = COORD{col, row};
  m.dwButtonState = buttons;
  m.dwEventFlags = flags;
  return m;
}

// A record carries the buttons held, not the one that changed, so one ConsoleMouse must take them
// all in order. Left held, then left and right, is a press of button 1 only; then none held is two
// releases. Seven records thus give eight events.
TEST(ConsoleMouse, PressMoveReleaseAndWheel) {
  using Kind = vpc::MouseEvent::Kind;
  winpc::ConsoleMouse mouse;
  Recorded sink;
  mouse.Take(Mouse(5, 6, 0, MOUSE_MOVED), sink);
  mouse.Take(Mouse(5, 6, FROM_LEFT_1ST_BUTTON_PRESSED), sink);
  mouse.Take(Mouse(7, 6, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED), sink);
  mouse.Take(Mouse(7, 6, FROM_LEFT_1ST_BUTTON_PRESSED | RIGHTMOST_BUTTON_PRESSED), sink);
  mouse.Take(Mouse(7, 6, 0), sink);
  // The wheel's turn is the signed high word of the button state: 120 is up, and -120, as the word
  // 0xFF88, is down. The low word is zero, so no button is held.
  mouse.Take(Mouse(7, 6, static_cast<DWORD>(120) << 16, MOUSE_WHEELED), sink);
  mouse.Take(Mouse(7, 6, static_cast<DWORD>(static_cast<WORD>(-120)) << 16, MOUSE_WHEELED), sink);
  struct Seen {
    Kind kind;
    int button, col, row;
  };
  const Seen expected[] = {
      {Kind::kMotion, 0, 5, 6},  {Kind::kPress, 0, 5, 6},     {Kind::kMotion, 0, 7, 6},
      {Kind::kPress, 1, 7, 6},   {Kind::kRelease, 0, 7, 6},   {Kind::kRelease, 1, 7, 6},
      {Kind::kWheelUp, 0, 7, 6}, {Kind::kWheelDown, 0, 7, 6},
  };
  // Stops the test on a wrong count, since the loop indexes expected by the events seen and extra
  // ones would read past its end.
  ASSERT_EQ(sink.seen.size(), std::size(expected));
  for (size_t i = 0; i < sink.seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sink.seen[i].kind, expected[i].kind);
    // The button is compared for presses and releases only; the 0 in the motion and wheel rows
    // just fills the field.
    if (expected[i].kind == Kind::kPress || expected[i].kind == Kind::kRelease) {
      EXPECT_EQ(sink.seen[i].button, expected[i].button);
    }
    EXPECT_EQ(sink.seen[i].col, expected[i].col);
    EXPECT_EQ(sink.seen[i].row, expected[i].row);
  }
}

TEST(Wine, TheseTestsRunUnderWine) {
  // They run nowhere else; the sequences only wine may see depend on this.
  EXPECT_TRUE(winpc::RunningOnWine());
}

}  // namespace
