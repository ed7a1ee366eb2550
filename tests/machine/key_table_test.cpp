// The PC keystroke of keys with several modifiers, and of keys a PC
// keyboard has none for.
#include "platform/machine/key_table.h"

#include <gtest/gtest.h>

#include "tests/posix/input_helpers.h"
#include "tests/support/test_case.h"

namespace {

using vpc::Key;
using vpc::KeyEvent;
using vpc::KeyStroke;
constexpr uint8_t kShift = vpc::kModShift, kAlt = vpc::kModAlt, kCtrl = vpc::kModCtrl;

// Alt with Ctrl and 'a' gives character 0x00, not the control code 0x01 that Ctrl with Shift
// gives, so Alt must be looked at first. In the same way F12 with all three modifiers takes its
// Alt scan code, 0x8C.
TEST(KeyTable, AltCountsBeforeCtrlAndCtrlBeforeShift) {
  const tests::TestCase<KeyEvent, KeyStroke> kCases[] = {
      {{Key::kF1, kCtrl | kShift, 0}, {0x5E, 0x00}},
      {{Key::kF12, kAlt | kCtrl | kShift, 0}, {0x8C, 0x00}},
      {{Key::kChar, kAlt | kCtrl, 'a'}, {0x1E, 0x00}},
      {{Key::kChar, kCtrl | kShift, 'a'}, {0x1E, 0x01}},
      {{Key::kChar, kShift, ';'}, {0x27, ':'}},
      {{Key::kChar, kShift, 'Q'}, {0x10, 'Q'}},
      {{Key::kChar, kAlt, '['}, {0x1A, 0x00}},
      {{Key::kChar, kAlt, ' '}, {0x39, ' '}},
      {{Key::kChar, kCtrl, '['}, {0x1A, 0x1B}},
      {{Key::kChar, kAlt, 0x00E9}, {0x00, 0x82}},  // é: as typed on the numeric pad
      {{Key::kChar, 0, 0x2302}, {0x00, 0x7F}},     // ⌂
      {{Key::kEnter, kCtrl, 0}, {0x1C, 0x0A}},
      {{Key::kBackspace, kCtrl, 0}, {0x0E, 0x7F}},
      {{Key::kTab, kCtrl, 0}, {0x94, 0x00}},
      {{Key::kDelete, kAlt, 0}, {0xA3, 0x00}},
  };
  for (const auto& c : kCases) {
    // 0xEE appears in no expected result, so a call that returns true but leaves either byte
    // unwritten fails the comparison.
    KeyStroke got{0xEE, 0xEE};
    EXPECT_TRUE(vpc::PcKeystroke(c.in, got))
        << static_cast<int>(c.in.key) << " " << static_cast<uint32_t>(c.in.ch);
    EXPECT_EQ(got, c.out) << static_cast<int>(c.in.key) << " " << static_cast<uint32_t>(c.in.ch);
  }
}

TEST(KeyTable, KeysAPcKeyboardDoesNotHave) {
  // Codes 0x7F and 0x1B are refused as typed characters, although U+2302 and Ctrl-[ above yield
  // those same bytes: the check is on the character coming in, not on the byte going out.
  const KeyEvent kNone[] = {
      {Key::kChar, kCtrl, '1'},     {Key::kChar, kCtrl, ';'}, {Key::kCenter, 0, 0},
      {Key::kChar, 0, 0x20AC},      {Key::kChar, 0, 0x7F},    {Key::kChar, 0, 0x1B},
      {Key::kChar, kAlt, 0x10FFFF},
  };
  for (const KeyEvent& k : kNone) {
    KeyStroke got{0xEE, 0xEE};
    EXPECT_FALSE(vpc::PcKeystroke(k, got)) << static_cast<uint32_t>(k.ch);
    // A false return must leave the caller's keystroke untouched, so both filler bytes have to
    // survive.
    EXPECT_EQ(got, (KeyStroke{0xEE, 0xEE}));
  }
}

}  // namespace
