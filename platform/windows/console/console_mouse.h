// The mouse as the Windows console reports it, as the machine's mouse
// actions: a move, a button pressed or released, the wheel.
#pragma once

#include <windows.h>

#include "platform/machine/key_event.h"

namespace winpc {

class ConsoleMouse {
 public:
  // Delivers to `sink` what `record` says happened: a press or release for
  // each button that changed, else a move or a wheel turn.
  void Take(const MOUSE_EVENT_RECORD& record, vpc::InputSink& sink);

 private:
  DWORD buttons_ = 0;  // as the last record left them
};

}  // namespace winpc
