// The end of a run on Windows, with a console or without: the program's
// output, "^C" when a break came that it has not shown, what a command on
// LPT1 wrote, then the notices, held until a key when the program has a
// console window of its own (console_hold.h); the process ends with the
// exit code (255 after a break).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace winpc {

[[noreturn]] void EndRun(const std::string& program, uint8_t code, const std::string& output,
                         bool interrupted, const std::string& kept,
                         const std::vector<std::string>& notices);

}  // namespace winpc
