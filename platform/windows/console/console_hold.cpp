/*
 * Keeps a console window open until a key is pressed, but only when this process is alone on it,
 * since the window would normally close with the process.
 */
#include "platform/windows/console/console_hold.h"

#include <windows.h>

#include "platform/windows/console/wine.h"
#include "platform/windows/text/console_text.h"
#include "platform/windows/text/utf16.h"

namespace winpc {
namespace {

constexpr char kHold[] = "Press any key to close";

bool IsAKey(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return false;
    default:
      return true;
  }
}

}  // namespace

bool OwnsConsole() {
  DWORD processes[2];
  // Two slots are enough: with a parent shell attached the count is at least 2, and a failure
  // gives 0.
  return GetConsoleProcessList(processes, 2) == 1 && !WineInATerminal();
}

void HoldIfOwnConsole(const std::string& program) {
  if (!OwnsConsole()) return;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  // Fails when standard input is redirected: no key could come from there, so nothing is held.
  if (!GetConsoleMode(in, &mode)) return;
  WriteText(STD_OUTPUT_HANDLE, std::string(kHold) + "\r\n");
  SetConsoleTitleW(Wide(program + ": " + kHold).c_str());
  // Keys typed before the report (the one that ended the list) are no
  // answer to it; Ctrl-C comes as a key.
  FlushConsoleInputBuffer(in);
  SetConsoleMode(in, 0);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    // A failed or empty read ends the hold too, rather than looping forever.
    if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0 || IsAKey(record)) break;
  }
  SetConsoleMode(in, mode);
}

}  // namespace winpc
