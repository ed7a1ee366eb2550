// UTF-8 text as the console shows it: written in UTF-16 to a console, and
// in the console's code page (the ANSI one when there is no console) to a
// file or a pipe, as the programs that read it expect; a character the
// code page lacks is '?' there.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace winpc {

// Writes `utf8` to the standard handle `which` (STD_OUTPUT_HANDLE,
// STD_ERROR_HANDLE).
void WriteText(DWORD which, std::string_view utf8);
// Writes `bytes` as they are (the program's own output) to the standard
// handle `which`.
void WriteBytes(DWORD which, std::string_view bytes);
// `utf8` in the code page that a file or a pipe of the program is read in.
std::string InOutputCodePage(std::string_view utf8);

}  // namespace winpc
