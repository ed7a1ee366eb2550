#include "platform/windows/text/environment.h"

#include <windows.h>

#include <deque>
#include <mutex>

#include "platform/windows/text/utf16.h"

namespace winpc {

const char* Variable(const char* name) {
  const std::wstring wide_name = Wide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
    if (n < value.size()) {
      value.resize(n);
      break;
    }
    value.resize(n);  // n counts the terminating null here
  }
  // Each value read is kept for the run: the callers hold plain pointers.
  static std::mutex lock;
  static std::deque<std::string> kept;
  std::lock_guard<std::mutex> hold(lock);
  return kept.emplace_back(Utf8(value)).c_str();
}

std::vector<std::string> Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
  return arguments;
}

}  // namespace winpc
