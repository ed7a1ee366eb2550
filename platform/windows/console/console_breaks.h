// Ctrl-C and Ctrl-Break on a Windows console: one handler, which Windows
// runs on a thread of its own at any moment. A press is counted and sets an
// event that every wait of the program waits on too, so that none outlasts
// it. A program that leaves three presses unanswered (it neither asked for
// a key nor was in a wait that a press ends) is stuck, and is ended as
// Ctrl-C ends it: console given back, "^C", 255. When the console closes, or
// the user logs off or Windows shuts down, the console is given back and the
// program ends there, sending nothing more.
#pragma once

#include <windows.h>

#include <cstdint>

namespace winpc {

struct BreakActions {
  // Gives the console back (and stops a command being fed); called once,
  // on the handler's thread, before the program is ended there.
  void (*give_back)() = nullptr;
};

// Installs the handler, Ctrl-C turned on again should the parent have
// turned it off; before that, Ctrl-C is Windows' own.
void InstallBreakHandler(const BreakActions& actions);
// Signalled by every press; Take resets it.
HANDLE BreakEvent();
// Presses since the last Take.
int TakeBreaks();
// The program asked for a key: it is not stuck.
void BreaksAnswered();
// On while the program is in a wait that a press ends, or is ending.
void WatchingBreaks(bool on);

}  // namespace winpc
