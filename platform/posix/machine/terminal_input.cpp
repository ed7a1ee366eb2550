#include "platform/posix/machine/terminal_input.h"

#include "platform/posix/machine/key_table.h"

namespace vpc {

TerminalInput::TerminalInput(InputOptions options) : decoder_(*this, options.esc_timeout_ms) {}

void TerminalInput::Feed(const uint8_t* data, size_t size, int64_t now_ms) {
  if (size == 0) return;
  if (trace_) trace_->Read(data, size, now_ms);
  if (!Holding()) {
    decoder_.Arrive(now_ms);  // else these follow held bytes of an earlier read
    // The usual read, a key or a few: room for all it can yield (two
    // keystrokes a byte at most), decoded as it is.
    if (keyboard_.Size() + 2 * size <= KeyboardBios::kCapacity) {
      decoder_.Decode(data, size);
      return;
    }
  }
  held_.append(reinterpret_cast<const char*>(data), size);
  Continue();
}

// One byte at a time, so that the buffer runs at most a key or two past its
// capacity (one byte yields at most two keystrokes).
void TerminalInput::Continue() {
  while (Holding() && !keyboard_.Full()) {
    decoder_.Decode(reinterpret_cast<const uint8_t*>(&held_[held_from_]), 1);
    ++held_from_;
  }
  if (!Holding()) {
    held_.clear();
    held_from_ = 0;
  }
}

void TerminalInput::Expire(int64_t now_ms) {
  if (Holding()) return;
  const int64_t deadline = decoder_.Deadline();
  if (trace_ && deadline >= 0 && now_ms >= deadline) trace_->Expire(now_ms);
  decoder_.Expire(now_ms);
}

void TerminalInput::ClearTypeAhead() {
  keyboard_.Clear();
  held_.clear();
  held_from_ = 0;
}

bool TerminalInput::TakeBreak() {
  bool seen = break_;
  break_ = false;
  return seen;
}

void TerminalInput::OnKey(const KeyEvent& key) {
  // A button held on is repeated by the key reader ahead of every key; a
  // user who types has let go of it, even when the terminal lost the release.
  mouse_.ReleaseAll();
  if (key.key == Key::kChar && (key.mods & kModCtrl) && (key.ch == 'c' || key.ch == 'C')) {
    if (trace_) trace_->Key(key, InputTrace::Outcome::kBreak);
    break_ = true;
    return;
  }
  KeyStroke stroke{0, 0};
  const bool typed = PcKeystroke(key, stroke);
  if (trace_) {
    trace_->Key(key, typed ? InputTrace::Outcome::kStroke : InputTrace::Outcome::kNone, stroke);
  }
  if (typed) keyboard_.Push(stroke);
}

void TerminalInput::OnMouse(const MouseEvent& e) {
  if (trace_) trace_->Mouse(e);
  switch (e.kind) {
    case MouseEvent::Kind::kMotion:
      mouse_.Motion(e.col, e.row);
      break;
    case MouseEvent::Kind::kPress:
    case MouseEvent::Kind::kRelease: {
      bool pressed = e.kind == MouseEvent::Kind::kPress;
      if (e.button < 0) {  // a release of whichever buttons were down
        mouse_.Button(0, pressed, e.col, e.row);
        mouse_.Button(1, pressed, e.col, e.row);
      } else {
        mouse_.Button(e.button, pressed, e.col, e.row);
      }
      break;
    }
    case MouseEvent::Kind::kWheelUp:
      mouse_.Wheel(-1);
      break;
    case MouseEvent::Kind::kWheelDown:
      mouse_.Wheel(1);
      break;
  }
}

}  // namespace vpc
