// Writes a whole buffer to a descriptor, through interruptions and a full
// non-blocking terminal. Async-signal-safe: the signal handlers that give
// the terminal back use it.
#pragma once

#include <cstddef>

namespace vpc {

// Gives up silently when the descriptor fails: nothing more can be shown.
void WriteAll(int fd, const char* data, size_t size);

}  // namespace vpc
