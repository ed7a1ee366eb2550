#include "platform/windows/console/wine.h"

#include <windows.h>

namespace winpc {

bool RunningOnWine() {
  // Wine's ntdll exports its version; Windows' has no such function.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace winpc
