// The keyboard BIOS of the virtual PC (interrupt 16h): a queue of keystrokes
// as (scan code, character) pairs, filled from the terminal's decoded input.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/pc.h"

namespace vpc {

struct KeyStroke {
  uint8_t scan;
  uint8_t ch;
};

class KeyboardBios {
 public:
  void Push(KeyStroke k);
  bool HasKey() const { return !queue_.empty(); }
  void Clear() { queue_.clear(); }
  // Functions 00h/10h (read; caller makes sure a key is there), 01h/11h
  // (peek: ZF set when empty), 02h (shift flags: 0).
  void Interrupt16(pc::Registers& regs);

 private:
  std::deque<KeyStroke> queue_;
};

}  // namespace vpc
