// UTF-8, the text the program keeps, and the UTF-16 of Windows' own calls.
#pragma once

#include <string>
#include <string_view>

namespace winpc {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace winpc
