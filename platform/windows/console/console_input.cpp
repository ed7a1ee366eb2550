#include "platform/windows/console/console_input.h"

#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/console_keys.h"
#include "platform/windows/console/wine.h"

namespace winpc {
namespace {

constexpr DWORD kRecordsPerRead = 32;

// Passes everything on, counting it.
class Counted : public vpc::InputSink {
 public:
  explicit Counted(vpc::InputSink& sink) : sink_(sink) {}
  void OnKey(const vpc::KeyEvent& key) override {
    ++count;
    sink_.OnKey(key);
  }
  void OnMouse(const vpc::MouseEvent& mouse) override {
    ++count;
    sink_.OnMouse(mouse);
  }
  int count = 0;

 private:
  vpc::InputSink& sink_;
};

}  // namespace

bool ConsoleInput::Open(bool mouse, std::string& why) {
  in_ = GetStdHandle(STD_INPUT_HANDLE);
  if (in_ == INVALID_HANDLE_VALUE || in_ == nullptr || !GetConsoleMode(in_, &original_mode_)) {
    why = "standard input is not a console";
    return false;
  }
  // Ctrl-C goes to the handler (processed input); keys come one by one, not
  // as lines, and are not echoed. ENABLE_EXTENDED_FLAGS without
  // ENABLE_QUICK_EDIT_MODE turns quick-edit off, which would take the mouse.
  DWORD mode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  if (mouse) mode |= ENABLE_MOUSE_INPUT;
  SetConsoleMode(in_, mode);
  wine_ = RunningOnWine();
  open_ = true;
  return true;
}

void ConsoleInput::Close() {
  if (!open_) return;
  open_ = false;
  SetConsoleMode(in_, original_mode_);
}

void ConsoleInput::Deliver(vpc::InputSink& sink, size_t& room) {
  while (room > 0 && !kept_.empty()) {
    sink.OnKey(kept_.front());
    kept_.pop_front();
    --room;
  }
}

bool ConsoleInput::ReadRecords(vpc::InputSink& sink, size_t& room) {
  bool resized = false;
  for (;;) {
    Deliver(sink, room);
    DWORD waiting = 0;
    if (room == 0 || !kept_.empty() || !GetNumberOfConsoleInputEvents(in_, &waiting) ||
        waiting == 0) {
      return resized;
    }
    INPUT_RECORD records[kRecordsPerRead];
    // No more key records than there is room for: the console keeps the rest.
    DWORD want = waiting < kRecordsPerRead ? waiting : kRecordsPerRead;
    if (want > room) want = static_cast<DWORD>(room);
    DWORD got = 0;
    if (!ReadConsoleInputW(in_, records, want, &got) || got == 0) return resized;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == KEY_EVENT) {
        KEY_EVENT_RECORD typed = record.Event.KeyEvent;
        // Wine's console host in a terminal reads Enter's line feed (the
        // terminal's own translation) as Ctrl+Enter: it is Enter.
        if (wine_ && typed.wVirtualKeyCode == VK_RETURN && typed.uChar.UnicodeChar == L'\n') {
          typed.uChar.UnicodeChar = L'\r';
          typed.dwControlKeyState &= ~static_cast<DWORD>(LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
        }
        vpc::KeyEvent key;
        if (!ConsoleKey(typed, key)) continue;
        const WORD repeats = record.Event.KeyEvent.wRepeatCount;
        for (WORD n = 0; n < (repeats == 0 ? 1 : repeats); ++n) kept_.push_back(key);
        Deliver(sink, room);
      } else if (record.EventType == MOUSE_EVENT) {
        mouse_.Take(record.Event.MouseEvent, sink);
      } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized = true;
      }
    }
  }
}

InputEvents ConsoleInput::Wait(int timeout_ms, vpc::InputSink& sink, size_t room) {
  InputEvents events;
  const ULONGLONG start = GetTickCount64();
  Counted counted(sink);
  for (;;) {
    events.resized |= ReadRecords(counted, room);
    events.breaks += TakeBreaks();
    if (counted.count > 0 || events.breaks > 0 || events.resized) return events;
    DWORD left = INFINITE;
    if (timeout_ms >= 0) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= static_cast<ULONGLONG>(timeout_ms)) return events;
      left = static_cast<DWORD>(static_cast<ULONGLONG>(timeout_ms) - spent);
    }
    // With no room, only a Ctrl-C ends the wait: the console holds the keys.
    HANDLE handles[2] = {BreakEvent(), in_};
    const DWORD count = room > 0 ? 2 : 1;
    if (WaitForMultipleObjects(count, handles, FALSE, left) == WAIT_FAILED) return events;
  }
}

}  // namespace winpc
