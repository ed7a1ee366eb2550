/*
 * Answers interrupt 16h from the front of a queue that Push and function 05h fill at the back, so
 * keystrokes leave in arrival order.
 */
#include "platform/machine/keyboard_bios.h"

namespace vpc {
namespace {

// {0x1E, 0x61} becomes 0x1E61.
uint16_t Word(KeyStroke k) { return static_cast<uint16_t>(k.scan << 8 | k.ch); }

}  // namespace

void KeyboardBios::Interrupt16(pc::Registers& regs) {
  switch (regs.Ah()) {
    case 0x00:
    case 0x10:
      if (queue_.empty()) {
        regs.ax = 0;
      } else {
        regs.ax = Word(queue_.front());
        queue_.pop_front();
      }
      break;
    case 0x01:
    case 0x11:
      regs.zero = queue_.empty();
      // A peek leaves the keystroke queued; on an empty queue AX keeps its old value.
      if (!queue_.empty()) regs.ax = Word(queue_.front());
      break;
    case 0x02:
      regs.SetAl(0);
      break;
    case 0x12:
      regs.ax = 0;
      break;
    case 0x05:
      if (!Full()) {
        queue_.push_back(KeyStroke{regs.Ch(), regs.Cl()});
        regs.SetAl(0);
      } else {
        regs.SetAl(1);
      }
      break;
    default:
      break;
  }
}

}  // namespace vpc
