#include "platform/windows/console/wine.h"

#include <windows.h>

namespace winpc {

bool RunningOnWine() {
  // Wine's ntdll exports its version; Windows' has no such function.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool WineInATerminal() {
  if (!RunningOnWine()) return false;
  // Wine's console host in a terminal has a hidden window, but no font: the
  // terminal draws the glyphs.
  CONSOLE_FONT_INFOEX font{};
  font.cbSize = sizeof font;
  return !GetCurrentConsoleFontEx(GetStdHandle(STD_OUTPUT_HANDLE), FALSE, &font) ||
         font.dwFontSize.Y == 0;
}

}  // namespace winpc
