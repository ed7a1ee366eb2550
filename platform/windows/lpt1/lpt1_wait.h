// Every wait of the printer device LPT1 on Windows, whatever it leads to:
// for a handle to be signalled (a write or a connect that finished, a
// command that ended), by the machine's rules of an LPT1 wait
// (platform/machine/lpt1_wait.h); a Ctrl-C, whose event ends a wait at
// once, is one of the handles waited on.
#pragma once

#include <windows.h>

#include "platform/machine/host.h"
#include "platform/machine/lpt1_wait.h"

namespace winpc {

using vpc::kNoLimit;
using vpc::WaitFor;
using vpc::WaitResult;

class LptWait : public vpc::Lpt1Wait {
 public:
  // timeout_s: the longest time without progress, 0 for ever. break_event:
  // signalled when a break may have come (null: none).
  LptWait(int timeout_s, HANDLE break_event);

  // The machine's side of the waits: whether a break has come, that a wait
  // which one ends is under way, a send held and moving again. Null: none.
  void Use(vpc::Lpt1Waits* waits) { Lpt1Wait::Use(waits, waits); }

  // Until `handle` is signalled, by the rules of `wait`.
  WaitResult For(HANDLE handle, const WaitFor& wait);

 private:
  HANDLE break_event_;
};

}  // namespace winpc
