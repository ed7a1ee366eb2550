#include "platform/windows/lpt1/ports.h"

#include <windows.h>

#include <cctype>
#include <cstring>

#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

struct Prefix {
  const char* text;
  Lpt1Form form;
};
constexpr Prefix kPrefixes[] = {
    {"printer:", Lpt1Form::kPrinter},
    {"socket://", Lpt1Form::kSocket},
    {"|", Lpt1Form::kCommand},
};

bool SameIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Lpt1Name ParseLpt1(const std::string& lpt1) {
  for (const Prefix& p : kPrefixes) {
    const std::string prefix = p.text;
    if (lpt1.compare(0, prefix.size(), prefix) == 0) return {p.form, lpt1.substr(prefix.size())};
  }
  return {Lpt1Form::kPath, lpt1};
}

bool LooksLikeAForm(const std::string& path) {
  const size_t at = path.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  for (const Prefix& p : kPrefixes) {
    const size_t n = std::strlen(p.text);
    if (path.size() - at >= n && SameIgnoringCase(path.c_str() + at, p.text, n)) return true;
  }
  return false;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string ErrorText(unsigned long code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words = n > 0 && text != nullptr ? std::string(text, n) : std::string();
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
