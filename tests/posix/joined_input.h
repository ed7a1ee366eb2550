// The terminal's input joined to a PC's keyboard and mouse, as the POSIX host
// joins them: bytes go in, keystrokes and mouse state come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/pc_input.h"
#include "platform/posix/terminal/terminal_input.h"

namespace input_test {

class JoinedInput {
 public:
  explicit JoinedInput(vpc::InputOptions options = {}) : terminal_(options) {}

  void Feed(const uint8_t* data, size_t size, int64_t now_ms) {
    terminal_.Feed(data, size, now_ms, pc_);
  }
  bool Holding() const { return terminal_.Holding(); }
  void Continue() { terminal_.Continue(pc_); }
  // As Ctrl-Break does: the type-ahead buffer and what is held.
  void ClearTypeAhead() {
    pc_.ClearTypeAhead();
    terminal_.DropHeld();
  }
  int64_t Deadline() const { return terminal_.Deadline(); }
  void Expire(int64_t now_ms) { terminal_.Expire(now_ms, pc_); }
  bool TakeBreak() { return pc_.TakeBreak(); }
  void SetTrace(vpc::InputTrace* trace) { terminal_.SetTrace(trace); }
  std::string Unread() { return terminal_.Unread(pc_); }
  vpc::KeyboardBios& Keyboard() { return pc_.Keyboard(); }
  vpc::MouseDriver& Mouse() { return pc_.Mouse(); }

 private:
  vpc::PcInput pc_;
  vpc::TerminalInput terminal_;
};

}  // namespace input_test
