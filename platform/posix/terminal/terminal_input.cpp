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
  typed_.clear();  // the type-ahead buffer is emptied with it
}

void TerminalInput::OnKey(const KeyEvent& key) {
  if (trace_) trace_->Key(key);
  if (unread_) {
    *unread_ += decoder_.Text();
    return;
  }
  const size_t before = into_->Queued();
  into_->OnKey(key);
  const std::string_view text = decoder_.Text();
  for (size_t at = before; at < into_->Queued(); ++at) {
    Typed t;
    if (at == before && text.size() <= sizeof t.bytes) {
      t.size = static_cast<uint8_t>(text.size());
      text.copy(t.bytes, text.size());
    }
    typed_.push_back(t);
  }
  while (typed_.size() > kMostTyped) typed_.pop_front();
}

void TerminalInput::OnMouse(const MouseEvent& mouse) {
  if (trace_) trace_->Mouse(mouse);
  if (!unread_) into_->OnMouse(mouse);
}

std::string TerminalInput::Unread(const KeyInput& into) {
  std::string text;
  const size_t queued = into.Queued() < typed_.size() ? into.Queued() : typed_.size();
  for (auto t = typed_.end() - static_cast<std::ptrdiff_t>(queued); t != typed_.end(); ++t) {
    text.append(t->bytes, t->size);
  }
  unread_ = &text;
  decoder_.Decode(reinterpret_cast<const uint8_t*>(held_.data() + held_from_),
                  held_.size() - held_from_);
  unread_ = nullptr;
  DropHeld();
  return text;
}

void TerminalInput::Expire(int64_t now_ms, KeyInput& into) {
  if (Holding()) return;
  into_ = &into;
  const int64_t deadline = decoder_.Deadline();
  if (trace_ && deadline >= 0 && now_ms >= deadline) trace_->Expire(now_ms);
  decoder_.Expire(now_ms);
}

}  // namespace vpc
