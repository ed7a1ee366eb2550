// Standard error while the screen is up: when it is the terminal, what is
// written to it (by the program's run-time or a library) would land on the
// screen, so it is kept in a temporary file and shown once the terminal has
// been given back.
#pragma once

#include <cstdint>

namespace vpc {

// Starts keeping standard error, when it is a terminal.
void KeepStderr();
// Async-signal-safe: standard error back where it was.
void PutBackStderr();
// Async-signal-safe: what was kept, written to standard error (once it is
// back), and the file closed; shown once, however often asked. With a
// deadline (on the monotonic clock), what a standard error that does not
// take it by then has not taken is dropped.
void ShowKeptStderr(int64_t deadline_ms = -1);

}  // namespace vpc
