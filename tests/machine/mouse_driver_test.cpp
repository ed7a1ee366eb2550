// The mouse driver (int 33h) as the terminal's mouse reports move and click
// it, from the bytes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/posix/input_helpers.h"
#include "tests/posix/joined_input.h"

namespace {

using input_test::Drain;
using input_test::Feed;
using vpc::KeyStroke;

#define ESC "\x1b"

std::string Sgr(int b, int col, int row, bool release = false) {
  return ESC "[<" + std::to_string(b) + ";" + std::to_string(col + 1) + ";" +
         std::to_string(row + 1) + (release ? "m" : "M");
}
std::string MotionTo(int col, int row) { return Sgr(35, col, row); }

class MouseTest : public ::testing::Test {
 protected:
  pc::Registers Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    in_.Mouse().Interrupt33(r);
    return r;
  }
  // Function 3 as (buttons, column, row) in cells, as the key reader reads it.
  std::vector<int> Read() {
    pc::Registers r = Call(3);
    return {r.bx, r.cx / 8, r.dx / 8};
  }
  // Where the key reader puts the pointer before each wait: the middle of
  // column 40, row 13.
  void Centre() { Call(4, 0, 40 * 8 + 4, 13 * 8 + 4); }
  void Send(const std::string& bytes) { Feed(in_, bytes, now_++); }

  input_test::JoinedInput in_;
  int64_t now_ = 0;
};

TEST_F(MouseTest, ResetAnswersTwoButtonsAndClearsPressCounts) {
  Send(Sgr(0, 5, 5) + Sgr(0, 5, 5, true));
  pc::Registers r = Call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(Call(5, 0).bx, 0);
}

// Each terminal cell moved is two text cells, just out of the key reader's
// one-cell dead band, the same up as down; a longer move is handed out one
// terminal cell per position query, so that each row moved is one step.
TEST_F(MouseTest, EachCellMovedIsOneStepOutOfTheDeadBand) {
  Send(MotionTo(70, 2));  // the first report only says where the mouse is
  Centre();
  EXPECT_EQ(Read(), (std::vector<int>{0, 40, 13}));
  Send(MotionTo(70, 3));
  EXPECT_EQ(Read(), (std::vector<int>{0, 40, 15}));
  Centre();
  Send(MotionTo(70, 2));
  EXPECT_EQ(Read(), (std::vector<int>{0, 40, 11}));
  Centre();
  Send(MotionTo(69, 2));
  EXPECT_EQ(Read(), (std::vector<int>{0, 38, 13}));

  // Three rows down and two columns right in one report: three queries.
  Send(MotionTo(71, 5));
  const std::vector<std::vector<int>> kSteps = {{0, 42, 15}, {0, 42, 15}, {0, 40, 15}};
  for (const std::vector<int>& step : kSteps) {
    Centre();
    EXPECT_TRUE(in_.Mouse().Changed());
    EXPECT_EQ(Read(), step);
  }
  Centre();
  EXPECT_FALSE(in_.Mouse().Changed());
  EXPECT_EQ(Read(), (std::vector<int>{0, 40, 13}));

  // Down and back up before a query: nothing moved.
  Send(MotionTo(71, 6) + MotionTo(71, 5));
  EXPECT_EQ(Read(), (std::vector<int>{0, 40, 13}));
}

TEST_F(MouseTest, PointerStaysOnTheScreen) {
  auto settle = [&] {
    pc::Registers r = Call(3);
    while (in_.Mouse().Changed()) r = Call(3);
    return r;
  };
  Send(MotionTo(0, 0));
  Send(MotionTo(200, 200));
  pc::Registers r = settle();
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 199);
  in_.Mouse().SetScreenSize(80, 50);
  Send(MotionTo(200, 400));
  EXPECT_EQ(settle().dx, 399);
  Send(MotionTo(200, 0));
  EXPECT_EQ(settle().dx, 0);
}

TEST_F(MouseTest, ButtonsAndPressCounts) {
  Send(MotionTo(10, 10));
  Centre();
  Send(Sgr(0, 10, 10));  // left down
  EXPECT_EQ(Read()[0], 1);
  Send(Sgr(2, 10, 10));  // right down too
  EXPECT_EQ(Read()[0], 3);
  Send(Sgr(0, 10, 10, true) + Sgr(2, 10, 10, true));
  EXPECT_EQ(Read()[0], 0);
  Send(Sgr(0, 10, 10) + Sgr(0, 10, 10, true));  // a second left click

  pc::Registers left = Call(5, 0);
  EXPECT_EQ(left.ax, 0);  // no button down now
  EXPECT_EQ(left.bx, 2);  // two presses since the start
  EXPECT_EQ(left.cx, 324);
  EXPECT_EQ(left.dx, 108);
  EXPECT_EQ(Call(5, 0).bx, 0);  // counted from 0 again
  EXPECT_EQ(Call(5, 1).bx, 1);
  EXPECT_EQ(Call(5, 1).bx, 0);
}

// A click whose press and release come in one read still shows as down to
// one position query, and only to one.
TEST_F(MouseTest, QuickClickShowsOnceAsDown) {
  Send(MotionTo(10, 10));
  Send(Sgr(2, 10, 10) + Sgr(2, 10, 10, true));
  EXPECT_EQ(Read()[0], 2);
  EXPECT_EQ(Read()[0], 0);
  EXPECT_EQ(Call(5, 1).bx, 1);
}

TEST_F(MouseTest, MiddleButtonIsIgnored) {
  Send(MotionTo(10, 10));
  Call(3);
  Send(Sgr(1, 10, 10));
  EXPECT_FALSE(in_.Mouse().Changed());
  EXPECT_EQ(Read()[0], 0);
  EXPECT_EQ(Call(5, 0).bx, 0);
  EXPECT_EQ(Call(5, 1).bx, 0);
}

// A press does not move the pointer, even far from the last motion report
// (a terminal reporting motion only while a button is held); the drag after
// it is measured from the press.
TEST_F(MouseTest, PressDoesNotMoveThePointerButAnchorsTheNextMotion) {
  Send(MotionTo(10, 10));
  Centre();
  Send(Sgr(0, 30, 3));
  EXPECT_EQ(Read(), (std::vector<int>{1, 40, 13}));
  Send(Sgr(32, 30, 4));  // drag with the left button
  EXPECT_EQ(Read(), (std::vector<int>{1, 40, 15}));
}

// A notch is a row moved: out of the key reader's dead band (rows 12..14
// around 13), once per position query.
TEST_F(MouseTest, EachWheelNotchIsOneMoveOutOfTheDeadBand) {
  Send(Sgr(64, 40, 12));
  Centre();
  EXPECT_EQ(Read()[2], 11);
  Centre();
  EXPECT_EQ(Read()[2], 13);  // the notch is used up

  Send(Sgr(65, 40, 12) + Sgr(65, 40, 12));
  for (int i = 0; i < 2; ++i) {
    Centre();
    EXPECT_TRUE(in_.Mouse().Changed());
    EXPECT_EQ(Read()[2], 15) << i;
  }
  Centre();
  EXPECT_FALSE(in_.Mouse().Changed());
  EXPECT_EQ(Read()[2], 13);
}

TEST_F(MouseTest, ChangedUntilThePositionIsRead) {
  EXPECT_FALSE(in_.Mouse().Changed());
  Send(MotionTo(3, 3));
  EXPECT_TRUE(in_.Mouse().Changed());
  Call(3);
  EXPECT_FALSE(in_.Mouse().Changed());
  Send(Sgr(2, 3, 3));
  EXPECT_TRUE(in_.Mouse().Changed());
}

TEST_F(MouseTest, X10ReleaseLetsGoOfBothButtons) {
  Send("\x1b[M\x20\x30\x30\x1b[M\x22\x30\x30");
  EXPECT_EQ(Read()[0], 3);
  Send("\x1b[M\x23\x30\x30");
  EXPECT_EQ(Read()[0], 0);
}

// A button stays down until its release, however often it is read (the key
// reader repeats it), but a key lets go of it: the terminal lost the release.
TEST_F(MouseTest, AKeyLetsGoOfAButtonWhoseReleaseWasLost) {
  Send(MotionTo(10, 10));
  Send(Sgr(2, 10, 10));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read()[0], 2) << i;
  Send("k");
  EXPECT_EQ(Read()[0], 0);
  EXPECT_EQ(Drain(in_), (std::vector<KeyStroke>{{0x25, 'k'}}));
  EXPECT_EQ(Call(5, 1).bx, 1) << "the press still counted once";

  // A click that comes with the key still shows, once.
  Send(Sgr(0, 10, 10) + "j");
  EXPECT_EQ(Read()[0], 1);
  EXPECT_EQ(Read()[0], 0);
  EXPECT_EQ(Drain(in_), (std::vector<KeyStroke>{{0x24, 'j'}}));
}

TEST_F(MouseTest, MouseReportsTypeNoKeys) {
  Send(MotionTo(1, 1) + Sgr(0, 1, 1) + Sgr(0, 1, 1, true) + Sgr(64, 1, 1) + "k");
  EXPECT_EQ(Drain(in_), (std::vector<KeyStroke>{{0x25, 'k'}}));
}

}  // namespace
