#include "platform/windows/lpt1/ports.h"

#include <windows.h>

#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {

std::string ErrorText(unsigned long code) {
  // In UTF-16: Windows' words in another language are no ASCII.
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = n > 0 && text != nullptr ? Utf8(std::wstring_view(text, n)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  if (words.empty()) words = "Windows error " + std::to_string(code);
  return words;
}

Fault SendFault(unsigned long code) { return {DosSendError(code), ErrorText(code)}; }

}  // namespace winpc
