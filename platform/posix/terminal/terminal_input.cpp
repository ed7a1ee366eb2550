#include "platform/posix/terminal/terminal_input.h"

namespace vpc {

TerminalInput::TerminalInput(InputOptions options) : decoder_(*this, options.esc_timeout_ms) {}

void TerminalInput::Feed(const uint8_t* data, size_t size, int64_t now_ms, KeyInput& into) {
  if (size == 0) return;
  if (trace_) trace_->Read(data, size, now_ms);
  into_ = &into;
  if (!Holding()) {
    decoder_.Arrive(now_ms);  // else these follow held bytes of an earlier read
    // The usual read, a key or a few: room for all it can yield (two
    // keystrokes a byte at most), decoded as it is.
    if (2 * size <= into.Room()) {
      decoder_.Decode(data, size);
      return;
    }
  }
  held_.append(reinterpret_cast<const char*>(data), size);
  Continue(into);
}

// One byte at a time, so that the buffer runs at most a key or two past its
// capacity (one byte yields at most two keystrokes).
void TerminalInput::Continue(KeyInput& into) {
  into_ = &into;
  while (Holding() && into.Room() > 0) {
    decoder_.Decode(reinterpret_cast<const uint8_t*>(&held_[held_from_]), 1);
    ++held_from_;
  }
  if (!Holding()) {
    held_.clear();
    held_from_ = 0;
  }
}

void TerminalInput::DropHeld() {
  held_.clear();
  held_from_ = 0;
}

void TerminalInput::Expire(int64_t now_ms, KeyInput& into) {
  if (Holding()) return;
  into_ = &into;
  const int64_t deadline = decoder_.Deadline();
  if (trace_ && deadline >= 0 && now_ms >= deadline) trace_->Expire(now_ms);
  decoder_.Expire(now_ms);
}

}  // namespace vpc
