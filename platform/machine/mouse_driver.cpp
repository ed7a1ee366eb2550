/*
 * Turns terminal mouse reports into a pointer that a program polls through interrupt 33h. Motion
 * and Wheel only add to a pending distance; each function 3 query moves the pointer by at most one
 * step per axis. Button state is kept twice, as held now and as pressed since the last query.
 */
#include "platform/machine/mouse_driver.h"

namespace vpc {
namespace {

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

void MouseDriver::SetScreenSize(int cols, int rows) {
  width_ = (cols > 0 ? cols : 80) * kCellPixels;
  height_ = (rows > 0 ? rows : 25) * kCellPixels;
  // Must follow the new sizes, since it pulls the pointer back inside them: going from 50 rows to
  // 25, a y of 390 becomes 199.
  MoveTo(x_, y_);
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = Clamp(x, 0, width_ - 1);
  y_ = Clamp(y, 0, height_ - 1);
}

void MouseDriver::Pend(int cols, int rows) {
  pending_cols_ = Clamp(pending_cols_ + cols, -kMaxPendingSteps, kMaxPendingSteps);
  pending_rows_ = Clamp(pending_rows_ + rows, -kMaxPendingSteps, kMaxPendingSteps);
}

void MouseDriver::TakeStep() {
  // With 3 columns and -1 row pending, the pointer moves 16 pixels right and 16 up, leaving 2 and
  // 0.
  int dx = Sign(pending_cols_), dy = Sign(pending_rows_);
  pending_cols_ -= dx;
  pending_rows_ -= dy;
  MoveTo(x_ + dx * kStepPixels, y_ + dy * kStepPixels);
}

void MouseDriver::Motion(int col, int row) {
  // The first report has nothing to be measured from and only sets the reference cell.
  if (last_col_ >= 0) Pend(col - last_col_, row - last_row_);
  last_col_ = col;
  last_row_ = row;
  changed_ = true;
}

void MouseDriver::Button(int button, bool pressed, int col, int row) {
  last_col_ = col;
  last_row_ = row;
  if (button != 0 && button != 1) return;  // a middle button is not there
  if (pressed) {
    down_[button] = true;
    pressed_[button] = true;
    // Stops at the top instead of wrapping to 0, which would read as no presses.
    if (presses_[button] != 0xFFFF) ++presses_[button];
    press_x_[button] = x_;
    press_y_[button] = y_;
  } else {
    down_[button] = false;
  }
  changed_ = true;
}

void MouseDriver::Wheel(int notches) { Pend(0, notches); }

void MouseDriver::ReleaseAll() {
  for (int b = 0; b < 2; ++b) {
    if (down_[b]) Button(b, false, last_col_, last_row_);
  }
}

void MouseDriver::Interrupt33(pc::Registers& regs) {
  uint16_t buttons = static_cast<uint16_t>((down_[0] ? 1 : 0) | (down_[1] ? 2 : 0));
  switch (regs.ax) {
    case 0x0000:  // reset: driver present, two buttons, pointer hidden
      regs.ax = 0xFFFF;
      regs.bx = 2;
      MoveTo(width_ / 2, height_ / 2);
      presses_[0] = presses_[1] = 0;
      pressed_[0] = pressed_[1] = false;
      pending_cols_ = pending_rows_ = 0;
      changed_ = false;
      break;
    case 0x0003: {
      // The step comes before x_ and y_ are read, so this answer includes it.
      TakeStep();
      regs.bx = static_cast<uint16_t>(buttons | (pressed_[0] ? 1 : 0) | (pressed_[1] ? 2 : 0));
      pressed_[0] = pressed_[1] = false;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      changed_ = false;
      break;
    }
    case 0x0004:
      // Read as signed, 0xFFFF is -1 and clamps to 0, not to the far edge.
      MoveTo(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
      break;
    case 0x0005: {
      uint16_t b = regs.bx;
      regs.ax = buttons;
      if (b <= 1) {
        regs.bx = presses_[b];
        regs.cx = static_cast<uint16_t>(press_x_[b]);
        regs.dx = static_cast<uint16_t>(press_y_[b]);
        presses_[b] = 0;
      } else {
        regs.bx = regs.cx = regs.dx = 0;
      }
      break;
    }
    default:
      break;  // show/hide and the rest: nothing to do, the pointer is never drawn
  }
}

}  // namespace vpc
