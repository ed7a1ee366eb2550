// Turns the bytes a terminal sends into PC keystrokes and mouse driver
// state: a byte-by-byte decoder (xterm, VTE, rxvt, Linux console, tmux,
// screen; SGR mouse reports), a lone Esc delivered after a short timeout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/posix/keyboard_bios.h"
#include "platform/posix/mouse_driver.h"

namespace vpc {

struct InputOptions {
  int esc_timeout_ms = 25;  // a lone Esc waits this long for more bytes
};

class TerminalInput {
 public:
  explicit TerminalInput(InputOptions options = {});
  ~TerminalInput();
  // Bytes read from the terminal at time now_ms (a monotonic clock).
  void Feed(const uint8_t* data, size_t size, int64_t now_ms);
  // When a lone Esc (or an unfinished sequence) is waiting: the time at which
  // Expire must be called; -1 when nothing waits.
  int64_t Deadline() const;
  void Expire(int64_t now_ms);
  // Ctrl-C seen since the last call.
  bool TakeBreak();

  KeyboardBios& Keyboard() { return keyboard_; }
  MouseDriver& Mouse() { return mouse_; }

 private:
  struct Decoder;
  Decoder* decoder_;
  KeyboardBios keyboard_;
  MouseDriver mouse_;
  bool break_ = false;
};

}  // namespace vpc
