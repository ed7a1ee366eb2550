// A scripted mouse driver for the test PC: installs the int 33h vector word at
// 0000:00CC and answers functions 0 (reset), 3 (position and buttons), 4 (set
// position) and 5 (press data) like a driver in 80-column text mode, 8 pixels
// to a cell.
//
// What the user does is queued and happens just before the driver's next
// status query (function 3), so it lands after any placement the program
// makes first. Then() starts a new batch for the query after that:
//
//   ScriptedMouse mouse(testpc);
//   mouse.Press(ScriptedMouse::kLeft).Move(0, 3);  // both before the first query
//   mouse.Then().Release(ScriptedMouse::kLeft);    // before the second
//
// Without a ScriptedMouse the vector word is 0: no driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/testpc/test_pc.h"

namespace tests {

class ScriptedMouse {
 public:
  enum Button { kLeft = 0, kRight = 1 };

  // reset_answers false: the vector is set but the reset says no driver.
  explicit ScriptedMouse(testpc::TestPc& pc, bool reset_answers = true)
      : pc_(pc), reset_answers_(reset_answers) {
    pc_.SetLowWord(0x00CC, 0x0010);
    pc_.Answer(0x33, 0x00, [this](pc::Registers& r) { Driver(r); });
    batches_.emplace_back();
  }
  ScriptedMouse(const ScriptedMouse&) = delete;
  ScriptedMouse& operator=(const ScriptedMouse&) = delete;

  ScriptedMouse& Move(int columns, int rows) {
    return Queue([this, columns, rows] {
      x_ = Clamp(x_ + columns * 8, 639);
      y_ = Clamp(y_ + rows * 8, 199);
    });
  }
  // The button goes down (and is counted as a press) and stays down.
  ScriptedMouse& Press(Button b) {
    return Queue([this, b] {
      down_[b] = true;
      ++presses_[b];
    });
  }
  ScriptedMouse& Release(Button b) {
    return Queue([this, b] { down_[b] = false; });
  }
  ScriptedMouse& Then() {
    batches_.emplace_back();
    return *this;
  }

  // The driver's state.
  int X() const { return x_; }
  int Y() const { return y_; }
  int PressCount(Button b) const { return presses_[b]; }
  // int 33h calls with this function number in AX.
  size_t Calls(uint16_t function) const {
    size_t n = 0;
    for (const testpc::Call& c : pc_.Interrupts(0x33)) n += c.in.ax == function;
    return n;
  }

 private:
  static int Clamp(int v, int max) { return v < 0 ? 0 : v > max ? max : v; }

  ScriptedMouse& Queue(std::function<void()> action) {
    batches_.back().push_back(std::move(action));
    return *this;
  }

  uint16_t Buttons() const {
    return static_cast<uint16_t>((down_[kLeft] ? 1 : 0) | (down_[kRight] ? 2 : 0));
  }

  void Driver(pc::Registers& r) {
    switch (r.ax) {
      case 0:
        if (!reset_answers_) return;
        r.ax = 0xFFFF;
        r.bx = 2;
        x_ = 320;
        y_ = 100;
        presses_[kLeft] = presses_[kRight] = 0;
        break;
      case 3:
        if (!batches_.empty()) {
          for (auto& action : batches_.front()) action();
          batches_.pop_front();
          if (batches_.empty()) batches_.emplace_back();
        }
        r.bx = Buttons();
        r.cx = static_cast<uint16_t>(x_);
        r.dx = static_cast<uint16_t>(y_);
        break;
      case 4:
        x_ = Clamp(r.cx, 639);
        y_ = Clamp(r.dx, 199);
        break;
      case 5: {
        int b = r.bx == 1 ? kRight : kLeft;
        r.ax = Buttons();
        r.bx = static_cast<uint16_t>(presses_[b]);
        r.cx = static_cast<uint16_t>(x_);
        r.dx = static_cast<uint16_t>(y_);
        presses_[b] = 0;
        break;
      }
      default:
        break;
    }
  }

  testpc::TestPc& pc_;
  bool reset_answers_;
  std::deque<std::vector<std::function<void()>>> batches_;
  int x_ = 320, y_ = 100;
  bool down_[2] = {false, false};
  int presses_[2] = {0, 0};
};

}  // namespace tests
