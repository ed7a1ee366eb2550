// Writes a whole buffer to a descriptor, through interruptions and a full
// non-blocking terminal. Async-signal-safe: the signal handlers that give
// the terminal back use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpc {

// Gives up silently when the descriptor fails: nothing more can be shown.
void WriteAll(int fd, const char* data, size_t size);

// As WriteAll, but never waits past deadline_ms (on the monotonic clock):
// what a terminal that does not read has not taken by then is dropped.
// False when something was dropped. The descriptor is made non-blocking
// for the while (it may be shared: its flags are put back). A deadline of
// -1 is none: WriteAll's wait, which a signal handler can still end.
bool WriteWithin(int fd, const char* data, size_t size, int64_t deadline_ms);

}  // namespace vpc
