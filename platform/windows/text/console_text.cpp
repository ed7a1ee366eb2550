#include "platform/windows/text/console_text.h"

#include "platform/windows/text/utf16.h"

namespace winpc {
namespace {

void WriteAll(HANDLE out, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

}  // namespace

std::string InOutputCodePage(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  if (wide.empty()) return {};
  UINT page = GetConsoleOutputCP();
  if (page == 0) page = GetACP();
  if (page == CP_UTF8) return std::string(utf8);
  const int size = static_cast<int>(wide.size());
  // No best fit: "e" for "é" would name another file.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n == 0) {  // a code page that takes no flags
    flags = 0;
    n = WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  }
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(page, flags, wide.data(), size, text.data(), n, nullptr, nullptr);
  return text;
}

void WriteBytes(DWORD which, std::string_view bytes) {
  HANDLE out = GetStdHandle(which);
  if (out != INVALID_HANDLE_VALUE && out != nullptr) WriteAll(out, bytes);
}

void WriteText(DWORD which, std::string_view utf8) {
  HANDLE out = GetStdHandle(which);
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return;
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode)) return WriteAll(out, InOutputCodePage(utf8));
  const std::wstring wide = Wide(utf8);
  size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    if (!WriteConsoleW(out, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written,
                       nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

}  // namespace winpc
