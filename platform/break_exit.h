// How a run that Ctrl-C (Ctrl-Break) ended shows and ends, as DOS's Ctrl-C
// exit does: "^C" and a line end, then exit code 255. The system's code ends
// so on every PC, and the virtual PC so when Ctrl-C comes inside a DOS call.
#pragma once

#include <stdint.h>

namespace pc {

inline constexpr char kBreakEcho[] = "^C\r\n";
inline constexpr uint8_t kBreakExitCode = 255;

}  // namespace pc
