/*
 * Feed and Expire run the decoder, which calls back into the On... methods, so both first set the
 * target and time those callbacks use. Keys and mouse actions go straight to the target or, when
 * it is full, into a queue that Continue empties in order. The text of delivered keys is kept
 * beside them for Unread.
 */
#include "platform/posix/terminal/terminal_input.h"

namespace vpc {

TerminalInput::TerminalInput(InputOptions options, SessionInput* session)
    : decoder_(*this, options.esc_timeout_ms), session_(session) {}

void TerminalInput::Feed(const uint8_t* data, size_t size, int64_t now_ms, KeyInput& into) {
  if (size == 0) return;
  if (trace_) trace_->Read(data, size, now_ms);
  into_ = &into;
  now_ = now_ms;
  decoder_.Feed(data, size, now_ms);
}

// One key at a time, so that the buffer runs at most a key past its
// capacity.
void TerminalInput::Continue(KeyInput& into) {
  into_ = &into;
  while (Holding() && into.Room() > 0) {
    const Held next = held_.front();
    held_.pop_front();
    Deliver(next);
  }
}

void TerminalInput::DropHeld() {
  held_.clear();
  typed_.clear();  // the type-ahead buffer is emptied with it
}

void TerminalInput::Expire(int64_t now_ms, KeyInput& into) {
  if (Holding()) return;
  into_ = &into;
  now_ = now_ms;
  const int64_t deadline = decoder_.Deadline();
  if (trace_ && deadline >= 0 && now_ms >= deadline) trace_->Expire(now_ms);
  decoder_.Expire(now_ms);
}

void TerminalInput::OnKey(const KeyEvent& key) {
  if (trace_) trace_->Key(key);
  Held held;
  held.key = key;
  const std::string_view text = decoder_.Text();
  // Longer text is not cut: the size stays 0, and Unread gives nothing back for that key.
  if (text.size() <= sizeof held.typed.bytes) {
    held.typed.size = static_cast<uint8_t>(text.size());
    text.copy(held.typed.bytes, text.size());
  }
  // While anything is held, a new key joins the queue even if there is room, or it would overtake
  // older ones.
  if (Holding() || into_->Room() == 0) {
    held_.push_back(held);
  } else {
    Deliver(held);
  }
}

void TerminalInput::OnMouse(const MouseEvent& mouse) {
  if (trace_) trace_->Mouse(mouse);
  Held held;
  held.is_mouse = true;
  held.mouse = mouse;
  if (Holding() || into_->Room() == 0) {
    held_.push_back(held);
  } else {
    Deliver(held);
  }
}

void TerminalInput::OnAnswer(Answer answer) {
  if (trace_) trace_->Answered(answer);
  if (session_) session_->Answered(answer, now_);
}

void TerminalInput::OnSignalKey(int sig) {
  if (trace_) trace_->SignalKey(sig);
  if (session_) session_->SignalKey(sig);
}

// To the machine; a keystroke it queues is remembered with the text it
// came as.
void TerminalInput::Deliver(const Held& held) {
  if (held.is_mouse) {
    into_->OnMouse(held.mouse);
    return;
  }
  const size_t before = into_->Queued();
  into_->OnKey(held.key);
  // A key that queues nothing leaves no entry; one that queues two leaves its text and an empty
  // entry, so the text comes back once.
  for (size_t at = before; at < into_->Queued(); ++at) {
    typed_.push_back(at == before ? held.typed : Typed{});
  }
  while (typed_.size() > kMostTyped) typed_.pop_front();
}

std::string TerminalInput::Unread(const KeyInput& into) {
  std::string text;
  // The newest entries match the keys still queued: of 10 remembered with 3 queued, the last 3 are
  // taken.
  const size_t queued = into.Queued() < typed_.size() ? into.Queued() : typed_.size();
  for (auto t = typed_.end() - static_cast<std::ptrdiff_t>(queued); t != typed_.end(); ++t) {
    text.append(t->bytes, t->size);
  }
  for (const Held& held : held_) text.append(held.typed.bytes, held.typed.size);
  // A second call then returns only later keys: with 3 old and 2 new ones queued, just 2 entries
  // exist.
  DropHeld();
  return text;
}

}  // namespace vpc
