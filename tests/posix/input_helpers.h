// Helpers for the input tests: feed bytes to a TerminalInput and collect the
// keystrokes its keyboard BIOS hands out.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/keyboard_bios.h"
#include "tests/posix/joined_input.h"

namespace vpc {

inline bool operator==(KeyStroke a, KeyStroke b) { return a.scan == b.scan && a.ch == b.ch; }
inline void PrintTo(KeyStroke k, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  *os << "(" << kHex[k.scan >> 4] << kHex[k.scan & 15] << "," << kHex[k.ch >> 4] << kHex[k.ch & 15]
      << ")";
}

}  // namespace vpc

namespace input_test {

inline void Feed(input_test::JoinedInput& in, std::string_view bytes, int64_t now_ms) {
  in.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms);
}

// Everything in the keyboard buffer, read through int 16h function 00h,
// with what is held decoded as room is made.
inline std::vector<vpc::KeyStroke> Drain(input_test::JoinedInput& in) {
  std::vector<vpc::KeyStroke> keys;
  for (;;) {
    in.Continue();
    pc::Registers peek;
    peek.ax = 0x0100;
    in.Keyboard().Interrupt16(peek);
    if (peek.zero) return keys;
    pc::Registers read;
    read.ax = 0x0000;
    in.Keyboard().Interrupt16(read);
    keys.push_back({read.Ah(), read.Al()});
  }
}

// Lets whatever waits (a lone Esc) settle at its deadline.
inline void Settle(input_test::JoinedInput& in) {
  if (in.Deadline() >= 0) in.Expire(in.Deadline());
}

// The keystrokes of bytes that arrive in one read, then a pause.
inline std::vector<vpc::KeyStroke> Decode(std::string_view bytes) {
  input_test::JoinedInput in;
  Feed(in, bytes, 0);
  Settle(in);
  return Drain(in);
}

}  // namespace input_test
