// The mouse driver of the virtual PC (interrupt 33h, functions 0, 3, 4, 5),
// fed by the terminal's mouse reports.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace vpc {

class MouseDriver {
 public:
  // A report from the terminal: 0-based cell, buttons after the event.
  void Motion(int col, int row);
  void Button(int button /*0 left, 1 right, 2 middle*/, bool pressed, int col, int row);
  void Wheel(int notches /*negative: up*/);
  void Interrupt33(pc::Registers& regs);
  // Something happened since the last function 3 query (for the idle wait).
  bool Changed() const { return changed_; }

 private:
  int x_ = 0, y_ = 0;              // pointer, in pixels
  int last_col_ = -1, last_row_ = -1;  // last cell the terminal reported
  bool left_ = false, right_ = false;
  uint16_t presses_[2] = {0, 0};
  bool changed_ = false;
};

}  // namespace vpc
