// The mouse driver of the virtual PC (interrupt 33h, functions 0, 3, 4, 5),
// fed by the terminal's mouse reports.
//
// The terminal reports cells where the pointer is; the driver moves its own
// pointer by the distance between one report and the next, so placing the
// pointer (function 4) sets where the next motion starts from. Its
// sensitivity: a terminal cell of movement is two text cells (16 pixels),
// enough to leave a key reader's one-cell dead band whichever way it goes.
// Movement is handed out one terminal cell per axis and position query, as
// is a wheel notch (one row), so that a reader that re-centres the pointer
// before each wait sees each row moved, however many came in one report. A
// button pressed since the last position query shows as down in that query
// even when its release came in the same read: a quick click is not lost
// between two polls.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace vpc {

class MouseDriver {
 public:
  static constexpr int kCellPixels = 8;
  static constexpr int kStepPixels = 2 * kCellPixels;  // one terminal cell moved
  // Movement waiting for position queries, in terminal cells per axis: as
  // far as the longest list reaches.
  static constexpr int kMaxPendingSteps = 255;

  // The text screen the pointer stays on (default 80 x 25).
  void SetScreenSize(int cols, int rows);

  // A report from the terminal: 0-based cell.
  void Motion(int col, int row);
  // A press or release at a cell. It does not move the pointer (a terminal
  // that reports motion only while a button is held gives no motion before
  // a click), but the next motion is measured from that cell.
  void Button(int button /*0 left, 1 right, 2 middle*/, bool pressed, int col, int row);
  void Wheel(int notches /*negative: up*/);
  // Lets go of every button that is down, where the pointer was last
  // reported (a keystroke: a user who types has let go, whatever release
  // the terminal lost).
  void ReleaseAll();
  void Interrupt33(pc::Registers& regs);
  // Something happened since the last function 3 query, or movement waits
  // for the next one (for the idle wait).
  bool Changed() const { return changed_ || pending_cols_ != 0 || pending_rows_ != 0; }

 private:
  void MoveTo(int x, int y);
  void Pend(int cols, int rows);
  void TakeStep();

  int width_ = 640, height_ = 200;     // pixels
  int x_ = 320, y_ = 100;              // pointer, in pixels
  int last_col_ = -1, last_row_ = -1;  // last cell the terminal reported
  bool down_[2] = {false, false};      // left, right
  bool pressed_[2] = {false, false};   // pressed since the last function 3 query
  uint16_t presses_[2] = {0, 0};
  int press_x_[2] = {0, 0}, press_y_[2] = {0, 0};
  int pending_cols_ = 0, pending_rows_ = 0;
  bool changed_ = false;
};

}  // namespace vpc
