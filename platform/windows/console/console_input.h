// The keyboard and mouse of a Windows console: its input records read as
// the machine's key and mouse events, each wait also ended by a Ctrl-C
// (console_breaks.h). The console's input mode is set for that at the start
// (mouse reports on when asked, quick-edit off, Ctrl-C to the handler) and
// given back at the end.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/machine/key_event.h"
#include "platform/windows/console/console_mouse.h"

namespace winpc {

struct InputEvents {
  int breaks = 0;        // Ctrl-C presses since the last wait
  bool resized = false;  // the console's buffer changed size
};

class ConsoleInput {
 public:
  // False, with the reason, when standard input is no console.
  bool Open(bool mouse, std::string& why);
  // Waits up to timeout_ms (0: only looks, -1: no limit) for input or a
  // Ctrl-C, and delivers to `sink` at most `room` keys (the rest are kept)
  // and the mouse actions that came.
  InputEvents Wait(int timeout_ms, vpc::InputSink& sink, size_t room);
  // Keys read but not yet delivered are dropped.
  void Drop() { kept_.clear(); }
  // The input mode as found. More than once does no harm.
  void Close();

 private:
  // Reads the records there are, as far as `room` goes; true when one
  // said the buffer changed size.
  bool ReadRecords(vpc::InputSink& sink, size_t& room);
  void Deliver(vpc::InputSink& sink, size_t& room);

  HANDLE in_ = INVALID_HANDLE_VALUE;
  DWORD original_mode_ = 0;
  bool open_ = false;
  bool wine_ = false;
  ConsoleMouse mouse_;
  std::deque<vpc::KeyEvent> kept_;  // a key's repeats beyond the room
};

}  // namespace winpc
