// Turns the bytes a terminal sends into what a host delivers to the machine
// and what the session acts on, through the one input decoder (xterm, VTE,
// rxvt, Linux console, tmux, screen; mouse reports; the keyboard protocol):
// keys and mouse actions for the machine, a lone Esc delivered after a
// short timeout; the answers to the session's requests and the key reports
// that stand for signals for the session, at once. Every read is decoded
// as it comes; keys are delivered only while the type-ahead buffer has
// room, the rest held until the program has taken keys, and no key is
// dropped.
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

// Where the terminal input sends what is the session's, not the program's.
class SessionInput {
 public:
  // An answer to one of the session's requests, read at now_ms.
  virtual void Answered(Answer answer, int64_t now_ms) = 0;
  // A key report of a key the tty would have made signal `sig` of.
  virtual void SignalKey(int sig) = 0;

 protected:
  ~SessionInput() = default;
};

class TerminalInput : private DecoderSink {
 public:
  // `session` (may be null: answers and signal keys are then dropped) must
  // outlive the input.
  explicit TerminalInput(InputOptions options = {}, SessionInput* session = nullptr);
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Bytes read from the terminal at time now_ms (a monotonic clock), for
  // `into`.
  void Feed(const uint8_t* data, size_t size, int64_t now_ms, KeyInput& into);
  // Keys and mouse actions decoded but not yet delivered, because the
  // type-ahead buffer filled: the terminal is not to be read until they are.
  bool Holding() const { return !held_.empty(); }
  // Delivers what is held, as far as `into` has room.
  void Continue(KeyInput& into);
  // Drops what is held (Ctrl-Break).
  void DropHeld();
  // When a lone Esc (or an unfinished sequence) is waiting: the time at which
  // Expire must be called; -1 when nothing waits. Nothing expires while
  // keys that came before it are held.
  int64_t Deadline() const { return Holding() ? -1 : decoder_.Deadline(); }
  void Expire(int64_t now_ms, KeyInput& into);
  void SetEscTimeout(int ms) { decoder_.SetEscTimeout(ms); }
  void SetAnswerDue(int64_t until_ms, int64_t rest_ms) { decoder_.SetAnswerDue(until_ms, rest_ms); }
  // The key reports that stand for signals, from the next read on.
  void SetSignalKeys(const SignalKeys& keys) { decoder_.SetSignalKeys(keys); }
  // What was typed that the program never read, as it was typed, for the
  // shell at the end: the plain keys (characters, control bytes) still in
  // `into`'s type-ahead buffer, then those held. Keys that came as
  // sequences (arrows, function keys, key reports) and mouse reports are
  // left out.
  std::string Unread(const KeyInput& into);
  // Records every read and what the decoder made of it from now on
  // (nullptr: nothing).
  void SetTrace(InputTrace* trace) { trace_ = trace; }

 private:
  // The text a key came as (empty for a key from a sequence).
  struct Typed {
    uint8_t size = 0;
    char bytes[4] = {};
  };
  // A key or mouse action decoded, not delivered yet.
  struct Held {
    bool is_mouse = false;
    KeyEvent key;
    MouseEvent mouse;
    Typed typed;
  };
  // More than the type-ahead buffer holds, a key or two past it included.
  static constexpr size_t kMostTyped = 256;

  void OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& mouse) override;
  void OnAnswer(Answer answer) override;
  void OnSignalKey(int sig) override;
  void Deliver(const Held& held);

  KeyDecoder decoder_;
  SessionInput* session_;
  KeyInput* into_ = nullptr;  // where the decoder's keys go, during a call
  int64_t now_ = 0;           // the time of the read being decoded
  std::deque<Held> held_;     // decoded, not yet delivered, oldest first
  InputTrace* trace_ = nullptr;
  std::deque<Typed> typed_;  // one per keystroke delivered lately, oldest first
};

}  // namespace vpc
