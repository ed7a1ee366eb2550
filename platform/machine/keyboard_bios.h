// The keyboard BIOS of the virtual PC (interrupt 16h): a queue of keystrokes
// as (scan code, character) pairs, filled from the terminal's decoded input.
#pragma once

#include <cstddef>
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
  // Keystrokes the type-ahead buffer holds. The terminal's input is not read
  // further while it is full (the terminal's own buffer holds the rest), so
  // a keystroke from the terminal is never dropped; one decoded byte may
  // still bring two, which Push keeps beyond the capacity. Only the
  // program's own store (05h) is refused when the buffer is full.
  static constexpr size_t kCapacity = 128;

  void Push(KeyStroke k) { queue_.push_back(k); }
  bool Full() const { return queue_.size() >= kCapacity; }
  bool HasKey() const { return !queue_.empty(); }
  size_t Size() const { return queue_.size(); }
  void Clear() { queue_.clear(); }
  // Functions 00h/10h (read: AH scan code, AL character; the caller makes
  // sure a key is there, an empty buffer gives 0), 01h/11h (peek: ZF set
  // when empty), 02h/12h (shift flags: none), 05h (store CH scan, CL
  // character; AL 1 when the buffer is full).
  void Interrupt16(pc::Registers& regs);

 private:
  std::deque<KeyStroke> queue_;
};

}  // namespace vpc
