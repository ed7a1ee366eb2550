/*
 * Checks the console code by the interrupts it makes. Each test scripts a test PC's BIOS answers,
 * runs a console function, then compares the registers of the recorded calls or the values left
 * behind. InitConsole comes before the tests of clearing and keys, since they work from the state
 * it sets.
 */
#include "textui/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testpc/test_pc.h"
#include "tests/support/bios_keyboard.h"

namespace {

using testpc::Call;
using testpc::ProgramEnded;
using testpc::TestPc;
using tests::ScriptedKeyboard;

// A video BIOS in the given mode, with this attribute under the cursor and
// this last row in its font information.
void ScriptVideo(TestPc& pc, uint8_t mode, uint8_t attr = 0x07, uint8_t last_row = 24) {
  // AH carries the column count, 50h or 80, and AL the mode.
  pc.Answer(0x10, 0x0F, [mode](pc::Registers& r) { r.ax = static_cast<uint16_t>(0x5000 | mode); });
  // The BIOS returns the attribute in AH and the character in AL; the 'x' is just filler.
  pc.Answer(0x10, 0x08,
            [attr](pc::Registers& r) { r.ax = static_cast<uint16_t>(attr << 8 | 'x'); });
  pc.Answer(0x10, 0x11, [last_row](pc::Registers& r) { r.SetDl(last_row); });
}

TEST(InitConsole, SwitchesOnlyNonTextModesTo80x25Colour) {
  struct Case {
    uint8_t mode;
    bool switched;
  } cases[] = {{0, false}, {1, false}, {2, false},   {3, false},  {7, false},
               {4, true},  {6, true},  {0x12, true}, {0x13, true}};
  for (const Case& c : cases) {
    TestPc pc;
    ScriptVideo(pc, c.mode);
    InitConsole();
    std::vector<Call> sets = pc.Interrupts(0x10, 0x00);
    ASSERT_EQ(sets.size(), c.switched ? 1u : 0u) << int(c.mode);
    if (c.switched) {
      EXPECT_EQ(sets[0].in.ax, 0x0003);
    }
  }
}

// Bit 7 of an attribute is blink: 9Eh without it is 1Eh.
TEST(InitConsole, TakesTheColoursUnderTheCursorWithoutBlink) {
  TestPc pc;
  ScriptVideo(pc, 3, 0x9E);
  InitConsole();
  EXPECT_EQ(ConsoleAttr, 0x1E);
  std::vector<Call> reads = pc.Interrupts(0x10, 0x08);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].in.Bh(), 0);
}

TEST(InitConsole, AsksTheFontInformationForTheBottomRow) {
  TestPc pc;
  ScriptVideo(pc, 3, 0x07, 49);
  InitConsole();
  EXPECT_EQ(WindowBottomRow(), 49);
  std::vector<Call> font = pc.Interrupts(0x10, 0x11);
  ASSERT_EQ(font.size(), 1u);
  EXPECT_EQ(font[0].in.ax, 0x1130);
  EXPECT_EQ(font[0].in.Bh(), 0);
  // DL goes in as 0, so a BIOS that leaves the register alone reads as reporting row 0.
  EXPECT_EQ(font[0].in.Dl(), 0);
}

TEST(ClearScreen, ScrollsTheWholeWindowInTheConsoleColoursThenHomesTheCursor) {
  TestPc pc;
  ScriptVideo(pc, 3, 0x1F, 42);
  InitConsole();
  pc.ClearCalls();
  ClearScreen();
  const std::vector<Call>& calls = pc.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // AH=06h with a count of 0 blanks the window instead of scrolling it. CX is the top left corner
  // and DX the bottom right: row 42 in DH, column 79 in DL.
  EXPECT_EQ(calls[0].in.ax, 0x0600);
  EXPECT_EQ(calls[0].in.Bh(), 0x1F);
  EXPECT_EQ(calls[0].in.cx, 0);
  EXPECT_EQ(calls[0].in.dx, 42 << 8 | 79);
  EXPECT_EQ(calls[1].in.Ah(), 0x02);
  EXPECT_EQ(calls[1].in.Bh(), 0);
  EXPECT_EQ(calls[1].in.dx, 0);
}

class ConsoleKeys : public testing::Test {
 protected:
  // Forgets the calls of the set-up, so that a test sees only those its own keys cause.
  ConsoleKeys() {
    ScriptVideo(pc, 3);
    InitConsole();
    pc.ClearCalls();
  }
  // Gathers the output from DOS function 06h, which takes one character at a time in DL.
  std::string Written() const {
    std::string s;
    for (const Call& c : pc.Interrupts(0x21, 0x06)) s += static_cast<char>(c.in.Dl());
    return s;
  }
  TestPc pc;
  // Built on pc, so it must be declared after it.
  ScriptedKeyboard kb{pc};
};

TEST_F(ConsoleKeys, KeyAvailableLooksWithoutRemoving) {
  EXPECT_FALSE(KeyAvailable());
  kb.Type({'a'});
  EXPECT_TRUE(KeyAvailable());
  EXPECT_TRUE(KeyAvailable());
  // Two looks leave the key pending, with no BIOS read made.
  EXPECT_EQ(kb.Pending(), 1u);
  EXPECT_EQ(kb.Reads(), 0u);
}

TEST_F(ConsoleKeys, ExtendedKeyGivesZeroThenItsScanCode) {
  kb.Extended(72);
  kb.Type({'a'});
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(kb.Reads(), 1u) << "the scan code comes without another BIOS read";
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(ConsoleKeys, CtrlBreakEmptiesTheBufferWritesCaretCAndEndsWith255) {
  kb.Type({'x', 'y'});
  kb.CtrlBreak();
  try {
    KeyAvailable();
    FAIL() << "the program went on";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.exit_code, 255);
  }
  // The typed x and y are gone too, not just the break.
  EXPECT_EQ(kb.Pending(), 0u);
  EXPECT_EQ(Written(), "^C\r\n");
}

TEST_F(ConsoleKeys, CtrlBreakDuringAReadStopsBeforeTheKeyIsReturned) {
  // The user presses Ctrl-Break while the read waits: the BIOS sets the flag
  // and hands out its 0000 keystroke.
  pc.Answer(0x16, 0x00, [this](pc::Registers& r) {
    // The word is stored low byte first, so 80h lands at 0471h, where the BIOS keeps its break
    // flag in bit 7.
    pc.SetLowWord(0x0470, 0x8000);
    r.ax = 0;
  });
  EXPECT_THROW(
      {
        try {
          ReadKey();
        } catch (const ProgramEnded& e) {
          // The exit code is checked inside and the exception thrown on, so that the outer check
          // still sees it.
          EXPECT_EQ(e.exit_code, 255);
          throw;
        }
      },
      ProgramEnded);
  EXPECT_EQ(Written(), "^C\r\n");
}

TEST(Delay, AsksTheBiosToWaitTheMillisecondsInMicroseconds) {
  struct Case {
    uint16_t ms, cx, dx;
  } cases[] = {{200, 0x0003, 0x0D40}, {1, 0, 1000}, {65535, 0x03E7, 0xFC18}, {0, 0, 0}};
  for (const Case& c : cases) {
    TestPc pc;
    Delay(c.ms);
    std::vector<Call> waits = pc.Interrupts(0x15, 0x86);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].in.cx, c.cx) << c.ms;
    EXPECT_EQ(waits[0].in.dx, c.dx) << c.ms;
  }
}

}  // namespace
