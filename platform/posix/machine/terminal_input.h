// Turns the bytes a terminal sends into PC keystrokes and mouse driver
// state: a byte-by-byte decoder (xterm, VTE, rxvt, Linux console, tmux,
// screen; SGR mouse reports), a lone Esc delivered after a short timeout.
// Ctrl-C is the PC's Ctrl-Break: it raises the break flag and types nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/posix/machine/keyboard_bios.h"
#include "platform/posix/machine/mouse_driver.h"
#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/key_event.h"

namespace vpc {

struct InputOptions {
  int esc_timeout_ms = KeyDecoder::kDefaultEscTimeoutMs;  // 0..50: a lone Esc waits this long
};

class TerminalInput : private InputSink {
 public:
  explicit TerminalInput(InputOptions options = {});
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Bytes read from the terminal at time now_ms (a monotonic clock).
  void Feed(const uint8_t* data, size_t size, int64_t now_ms);
  // When a lone Esc (or an unfinished sequence) is waiting: the time at which
  // Expire must be called; -1 when nothing waits.
  int64_t Deadline() const { return decoder_.Deadline(); }
  void Expire(int64_t now_ms) { decoder_.Expire(now_ms); }
  void SetEscTimeout(int ms) { decoder_.SetEscTimeout(ms); }
  // Ctrl-C seen since the last call.
  bool TakeBreak();

  KeyboardBios& Keyboard() { return keyboard_; }
  MouseDriver& Mouse() { return mouse_; }

 private:
  void OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& mouse) override;

  KeyboardBios keyboard_;
  MouseDriver mouse_;
  KeyDecoder decoder_;
  bool break_ = false;
};

}  // namespace vpc
