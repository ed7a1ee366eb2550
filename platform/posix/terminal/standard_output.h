// The program's standard output as the host shows it. The PC ends its lines
// with CR LF, as a terminal wants; a file or a pipe gets LF, as every other
// program on the host writes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpc {

// Writes to standard output, each CR LF as LF when it is not a terminal.
// Async-signal-safe, as WriteAll; with a deadline, as WriteWithin.
void WriteStandardOutput(const char* data, size_t size, int64_t deadline_ms = -1);

}  // namespace vpc
