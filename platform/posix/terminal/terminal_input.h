// Turns the bytes a terminal sends into the keys and mouse actions a host
// delivers to the machine: a byte-by-byte decoder (xterm, VTE, rxvt, Linux
// console, tmux, screen; SGR mouse reports), a lone Esc delivered after a
// short timeout. Bytes are decoded only while the type-ahead buffer has
// room; the rest of a read is held until the program has taken keys, and no
// key is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/machine/esc_delay.h"
#include "platform/machine/host.h"
#include "platform/posix/terminal/input_trace.h"
#include "platform/posix/terminal/key_decoder.h"

namespace vpc {

struct InputOptions {
  int esc_timeout_ms = kEscDelayDefaultMs;  // how long a lone Esc waits (esc_delay.h)
};

class TerminalInput : private InputSink {
 public:
  explicit TerminalInput(InputOptions options = {});
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Bytes read from the terminal at time now_ms (a monotonic clock), for
  // `into`.
  void Feed(const uint8_t* data, size_t size, int64_t now_ms, KeyInput& into);
  // Bytes read but not yet decoded, because the type-ahead buffer filled:
  // the terminal is not to be read until they are.
  bool Holding() const { return held_from_ < held_.size(); }
  // Decodes what is held, as far as `into` has room.
  void Continue(KeyInput& into);
  // Drops what is held (Ctrl-Break).
  void DropHeld();
  // When a lone Esc (or an unfinished sequence) is waiting: the time at which
  // Expire must be called; -1 when nothing waits. Nothing expires while
  // bytes that came with it are held.
  int64_t Deadline() const { return Holding() ? -1 : decoder_.Deadline(); }
  void Expire(int64_t now_ms, KeyInput& into);
  void SetEscTimeout(int ms) { decoder_.SetEscTimeout(ms); }
  void SetAnswerDue(int64_t until_ms, int64_t rest_ms) { decoder_.SetAnswerDue(until_ms, rest_ms); }
  // What was typed that the program never read, as it was typed, for the
  // shell at the end: the plain keys (characters, control bytes) still in
  // `into`'s type-ahead buffer, then those in what is held. Keys that came
  // as sequences (arrows, function keys, key reports) and mouse reports
  // are left out.
  std::string Unread(const KeyInput& into);
  // Records every read and what the decoder made of it from now on
  // (nullptr: nothing).
  void SetTrace(InputTrace* trace) { trace_ = trace; }

 private:
  // One keystroke delivered: the text of the key it came from (on the
  // first of a key's keystrokes).
  struct Typed {
    uint8_t size = 0;
    char bytes[4] = {};
  };
  // More than the type-ahead buffer holds, a key or two past it included.
  static constexpr size_t kMostTyped = 256;

  void OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& mouse) override;

  KeyDecoder decoder_;
  KeyInput* into_ = nullptr;  // where the decoder's keys go, during a call
  std::string held_;          // from held_from_ on: read, not yet decoded
  size_t held_from_ = 0;
  InputTrace* trace_ = nullptr;
  std::deque<Typed> typed_;        // the last keystrokes delivered, oldest first
  std::string* unread_ = nullptr;  // Unread: where held keys' text goes instead
};

}  // namespace vpc
