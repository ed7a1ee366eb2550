// Turns the bytes a terminal sends into PC keystrokes and mouse driver
// state: a byte-by-byte decoder (xterm, VTE, rxvt, Linux console, tmux,
// screen; SGR mouse reports), a lone Esc delivered after a short timeout.
// Ctrl-C is the PC's Ctrl-Break: it raises the break flag and types nothing.
// A key lets go of a mouse button still down: a release the terminal lost
// must not keep the button repeating ahead of every key.
// Bytes are decoded only while the type-ahead buffer has room; the rest of
// a read is held until the program has taken keys, and no key is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/posix/machine/input_trace.h"
#include "platform/posix/machine/keyboard_bios.h"
#include "platform/posix/machine/mouse_driver.h"
#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/key_event.h"

namespace vpc {

struct InputOptions {
  int esc_timeout_ms = kEscDelayDefaultMs;  // how long a lone Esc waits (esc_delay.h)
};

class TerminalInput : private InputSink {
 public:
  explicit TerminalInput(InputOptions options = {});
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Bytes read from the terminal at time now_ms (a monotonic clock).
  void Feed(const uint8_t* data, size_t size, int64_t now_ms);
  // Bytes read but not yet decoded, because the type-ahead buffer filled:
  // the terminal is not to be read until they are.
  bool Holding() const { return held_from_ < held_.size(); }
  // Decodes what is held, as far as the type-ahead buffer has room.
  void Continue();
  // Empties the type-ahead buffer and drops what is held (Ctrl-Break).
  void ClearTypeAhead();
  // When a lone Esc (or an unfinished sequence) is waiting: the time at which
  // Expire must be called; -1 when nothing waits. Nothing expires while
  // bytes that came with it are held.
  int64_t Deadline() const { return Holding() ? -1 : decoder_.Deadline(); }
  void Expire(int64_t now_ms);
  void SetEscTimeout(int ms) { decoder_.SetEscTimeout(ms); }
  // Ctrl-C seen since the last call.
  bool TakeBreak();

  // Records every read and what it became from now on (nullptr: nothing).
  void SetTrace(InputTrace* trace) { trace_ = trace; }

  KeyboardBios& Keyboard() { return keyboard_; }
  MouseDriver& Mouse() { return mouse_; }

 private:
  void OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& mouse) override;

  KeyboardBios keyboard_;
  MouseDriver mouse_;
  KeyDecoder decoder_;
  std::string held_;  // from held_from_ on: read, not yet decoded
  size_t held_from_ = 0;
  bool break_ = false;
  InputTrace* trace_ = nullptr;
};

}  // namespace vpc
