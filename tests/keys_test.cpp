/*
 * Runs GetKey and the mouse services against a simulated PC, whose scripted keyboard and mouse
 * answer the BIOS and driver interrupts. A test queues keys, empty polls, moves and presses first,
 * then calls GetKey and checks the code returned. The PC also records each interrupt, so tests can
 * tell how many passes, waits and queries a call took. A driver must be in place before
 * InitKeyInput, which looks for it and sets MouseFound.
 */
#include "textui/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/testpc/test_pc.h"
#include "tests/support/bios_keyboard.h"
#include "tests/support/bios_mouse.h"
#include "textui/console.h"

namespace {

using testpc::Call;
using testpc::CallKind;
using testpc::TestPc;
using tests::ScriptedKeyboard;
using tests::ScriptedMouse;

// The hooks are plain functions without access to the fixture, so their counts are globals that
// the fixture's constructor sets back to zero for each test.
int idle_calls = 0;
int filter_calls = 0;
void CountIdle() { ++idle_calls; }
void AllEsc(KeyCode& key) {
  ++filter_calls;
  key = kKeyEsc;
}

class GetKeyTest : public testing::Test {
 protected:
  GetKeyTest() {
    InitConsole();
    idle_calls = filter_calls = 0;
  }
  void WithMouse() {
    mouse.emplace(pc);
    Start();
  }
  void WithoutMouse() { Start(); }
  // Setup itself issues interrupts; clearing the record last leaves only those of GetKey to be
  // counted.
  void Start() {
    InitKeyInput();
    IdleHook = CountIdle;
    pc.ClearCalls();
  }
  // The wait's length is in microseconds, high word in CX: 3 * 65536 + 3392 = 200000. A wait of
  // another length fails the test but is still counted.
  size_t Delays200() const {
    size_t n = 0;
    for (const Call& c : pc.Interrupts(0x15, 0x86)) {
      EXPECT_EQ(uint32_t{c.in.cx} << 16 | c.in.dx, 200000u);
      ++n;
    }
    return n;
  }
  // Function 5 queries for one button.
  size_t PressQueries(uint16_t button) const {
    size_t n = 0;
    for (const Call& c : pc.Interrupts(0x33)) n += c.in.ax == 5 && c.in.bx == button;
    return n;
  }

  // Declared first because the keyboard and the mouse are built on it, and so destroyed last.
  TestPc pc;
  ScriptedKeyboard kb{pc};
  // Empty until WithMouse, so by default the PC has no mouse driver.
  std::optional<ScriptedMouse> mouse;
};

TEST_F(GetKeyTest, CharactersComeBackAsTyped) {
  WithoutMouse();
  const std::vector<uint8_t> typed = {8, 9, 13, 27, 32, 'a', 'Z', 128, 133, 200, 255};
  for (uint8_t c : typed) kb.Type({c});
  for (uint8_t c : typed) EXPECT_EQ(GetKey(), c);
}

// Accepted scan codes up to 127 give scan + 128 (72 gives 200), those from 128 on give scan + 6
// (132 gives 138). Two keys can therefore share a code: 15 and 137 both give 143.
TEST_F(GetKeyTest, ExtendedKeysTranslateByTheTableOrAreDiscarded) {
  WithoutMouse();
  struct Case {
    uint8_t scan;
    int code;  // -1: discarded
  } cases[] = {
      {72, 200},  {81, 209},  {59, 187}, {128, 134}, {132, 138}, {134, 140}, {15, 143},
      {16, 144},  {25, 153},  {30, 158}, {38, 166},  {44, 172},  {50, 178},  {68, 196},
      {71, 199},  {73, 201},  {75, 203}, {77, 205},  {79, 207},  {80, 208},  {127, 255},
      {137, 143}, {140, 146}, {0, -1},   {3, -1},    {14, -1},   {26, -1},   {28, -1},
      {29, -1},   {39, -1},   {43, -1},  {51, -1},   {58, -1},   {69, -1},   {70, -1},
      {74, -1},   {76, -1},   {78, -1},  {141, -1},  {151, -1},  {255, -1},
  };
  for (const Case& c : cases) {
    kb.Extended(c.scan);
    // After a discarded key the same call goes on to return this 'z'; after a translated one it is
    // left for a second call, which also empties the queue for the next case.
    kb.Type({'z'});
    KeyCode want = c.code < 0 ? 'z' : static_cast<KeyCode>(c.code);
    EXPECT_EQ(GetKey(), want) << "scan " << int(c.scan);
    if (c.code >= 0) {
      EXPECT_EQ(GetKey(), 'z');
    }
  }
}

TEST_F(GetKeyTest, WithoutAMouseDriverNoMouseInterruptIsEverIssued) {
  pc.ClearCalls();
  InitKeyInput();  // the vector word at 0000:00CC is 0
  EXPECT_FALSE(MouseFound);
  ASSERT_EQ(pc.Calls().size(), 1u);
  // Interrupt vectors take four bytes each, so that of 0x33 lies at 0x33 * 4 = 0xCC.
  EXPECT_EQ(pc.Calls()[0].offset, 0x00CC);
  kb.Type({'a'});
  kb.Wait(2);
  kb.Extended(72);
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 200);
  EXPECT_TRUE(pc.Interrupts(0x33).empty());
}

// Here the vector is set but the reset fails: that one reset stays the only mouse call, even once
// GetKey runs.
TEST_F(GetKeyTest, DriverThatDoesNotAnswerTheResetIsNotUsed) {
  ScriptedMouse silent(pc, /*reset_answers=*/false);
  InitKeyInput();
  EXPECT_FALSE(MouseFound);
  kb.Type({'a'});
  EXPECT_EQ(GetKey(), 'a');
  std::vector<Call> calls = pc.Interrupts(0x33);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].in.ax, 0);
}

TEST_F(GetKeyTest, InitKeyInputFindsTheDriverAndSetsTheSlack) {
  mouse.emplace(pc);
  pc.ClearCalls();
  // Set to a wrong value first, so that the 1 below can only come from InitKeyInput.
  MouseSlack = 0;
  InitKeyInput();
  EXPECT_TRUE(MouseFound);
  EXPECT_EQ(MouseSlack, 1);
  ASSERT_GE(pc.Calls().size(), 2u);
  EXPECT_EQ(pc.Calls()[0].kind, CallKind::ReadLowWord);
  EXPECT_EQ(pc.Calls()[0].offset, 0x00CC);
  EXPECT_EQ(pc.Calls()[1].number, 0x33);
  EXPECT_EQ(pc.Calls()[1].in.ax, 0);
}

TEST_F(GetKeyTest, IdleHookRunsOnEveryPassAndAtLeastOncePerCall) {
  WithoutMouse();
  kb.Type({'a', 'b'});
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(idle_calls, 2);
  kb.Wait(3);
  kb.Type({'c'});
  EXPECT_EQ(GetKey(), 'c');
  // Three empty polls and the pass that finds 'c' make four more idle calls.
  EXPECT_EQ(idle_calls, 2 + 4);
}

// One cell either way stays in the dead band, two leave it, the same in
// every direction; vertical movement wins.
TEST_F(GetKeyTest, DeadBandIsTheSameEveryWayAroundTheStartPosition) {
  WithMouse();
  struct Case {
    int columns, rows;
    int code;  // -1: no mouse code, the waiting key comes instead
  } cases[] = {
      {0, 0, -1},   {0, -1, -1}, {0, 1, -1},   {-1, 0, -1},  {1, 0, -1},
      {-1, -1, -1}, {1, 1, -1},  {0, -2, 128}, {0, 2, 129},  {-2, 0, 130},
      {2, 0, 131},  {2, 2, 129}, {2, -2, 128}, {-5, 1, 130}, {-5, 2, 129},
  };
  // With a slack of 1, (-5, 1) is still within the band vertically and gives left, 130; (-5, 2)
  // leaves it both ways and gives down, 129.
  for (const Case& c : cases) {
    pc.ClearCalls();
    mouse->Move(c.columns, c.rows);
    kb.Wait(2);
    kb.Type({'k'});
    KeyCode want = c.code < 0 ? 'k' : static_cast<KeyCode>(c.code);
    EXPECT_EQ(GetKey(), want) << c.columns << "," << c.rows;
    // Every call starts by putting the pointer in the middle of cell (40, 13).
    std::vector<Call> mouse_calls = pc.Interrupts(0x33);
    ASSERT_FALSE(mouse_calls.empty());
    EXPECT_EQ(mouse_calls[0].in.ax, 4);
    // The middle of a cell is 8 * cell + 4: 40 gives 324 and 13 gives 108.
    EXPECT_EQ(mouse_calls[0].in.cx, 324);
    EXPECT_EQ(mouse_calls[0].in.dx, 108);
    // Two empty polls and the pass that finds the key read the mouse three times; a move ends the
    // call on the first pass.
    EXPECT_EQ(mouse->Calls(3), c.code < 0 ? 3u : 1u);
    if (c.code >= 0) {
      EXPECT_EQ(GetKey(), 'k') << "the keystroke waited";
    }
  }
}

TEST_F(GetKeyTest, ButtonAndMoveInOnePassGiveTheMoveAfterTheButtonWait) {
  WithMouse();
  kb.Type({'q'});
  mouse->Press(ScriptedMouse::kLeft).Move(0, 2);
  EXPECT_EQ(GetKey(), kMouseDown);
  EXPECT_EQ(Delays200(), 1u);
  EXPECT_EQ(PressQueries(0), 2u) << "one press counted, then none";
  EXPECT_EQ(mouse->PressCount(ScriptedMouse::kLeft), 0);
  EXPECT_EQ(kb.Pending(), 1u) << "the keystroke stays queued";
  EXPECT_EQ(kb.Polls(), 1u) << "the keyboard is asked on that pass too";

  // Still held, the button would be reported again ahead of the waiting key.
  mouse->Release(ScriptedMouse::kLeft);
  EXPECT_EQ(GetKey(), 'q');
}

TEST_F(GetKeyTest, HeldButtonRepeatsEachAfterItsOwnWait) {
  WithMouse();
  mouse->Press(ScriptedMouse::kRight);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetKey(), kMouseRightButton);
  EXPECT_EQ(Delays200(), 3u);
  // The first call asks twice, once for the counted press and once to find none left; the later
  // two find none at once.
  EXPECT_EQ(PressQueries(1), 2u + 1u + 1u);
  EXPECT_EQ(PressQueries(0), 0u);

  mouse->Release(ScriptedMouse::kRight).Press(ScriptedMouse::kLeft);
  EXPECT_EQ(GetKey(), kMouseLeftButton);
}

TEST_F(GetKeyTest, BothButtonsTogetherGiveNothingAndPollingGoesOn) {
  WithMouse();
  mouse->Press(ScriptedMouse::kLeft).Press(ScriptedMouse::kRight);
  kb.Wait(4);
  kb.Type({'w'});
  EXPECT_EQ(GetKey(), 'w');
  // Four empty passes and the one that finds 'w'; two buttons at once start neither the wait nor
  // the press queries.
  EXPECT_EQ(mouse->Calls(3), 5u);
  EXPECT_EQ(Delays200(), 0u);
  EXPECT_EQ(mouse->Calls(5), 0u);
}

TEST_F(GetKeyTest, SwallowedScanCodeWaitsOnTheKeyboardAlone) {
  WithMouse();
  kb.Extended(28);   // Alt-Enter
  kb.Extended(141);  // Ctrl-Up
  kb.Type({'e'});
  EXPECT_EQ(GetKey(), 'e');
  EXPECT_EQ(mouse->Calls(3), 1u);
  EXPECT_EQ(idle_calls, 1);
  EXPECT_EQ(kb.Polls(), 1u);
  // One poll finds a key, then all three are read in a row without another pass, so neither the
  // idle hook nor the mouse gets a turn in between.
  EXPECT_EQ(kb.Reads(), 3u);
}

TEST_F(GetKeyTest, KeyFilterHookReplacesKeysAndMouseCodesAlike) {
  WithMouse();
  KeyFilterHook = AllEsc;
  kb.Type({'a'});
  EXPECT_EQ(GetKey(), kKeyEsc);
  mouse->Move(0, -2);
  EXPECT_EQ(GetKey(), kKeyEsc);
  EXPECT_EQ(filter_calls, 2);

  SetKeyDefaults();
  kb.Type({'a'});
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(filter_calls, 2);
  EXPECT_EQ(idle_calls, 2) << "SetKeyDefaults also reset IdleHook";
}

TEST(MouseServices, CellsAreEightPixelsAndTheMiddleButtonIsIgnored) {
  TestPc pc;
  pc.Answer(0x33, 0x00, [](pc::Registers& r) {
    if (r.ax == 3) {
      r.bx = 0x0007;  // left, right and middle
      // 327 and 103 are the last pixels of their cells: dividing by 8 must round down, to 40 and
      // 12.
      r.cx = 327;
      r.dx = 103;
    }
    // BX carries the button number in and the press count out: two for the right button, none for
    // the left.
    if (r.ax == 5) r.bx = r.bx == 1 ? 2 : 0;
  });
  ButtonState buttons;
  int16_t column, row;
  ReadMouse(buttons, column, row);
  EXPECT_EQ(buttons, kBothButtons);
  EXPECT_EQ(column, 40);
  EXPECT_EQ(row, 12);
  EXPECT_TRUE(MousePressPending(1));
  EXPECT_FALSE(MousePressPending(0));
  SetMousePos(1, 1);  // the middle of cell (1, 1), read back as that cell
  const Call& set = pc.Calls().back();
  EXPECT_EQ(set.in.ax, 4);
  EXPECT_EQ(set.in.cx, 12);
  EXPECT_EQ(set.in.dx, 12);
}

}  // namespace
