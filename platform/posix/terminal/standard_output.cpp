#include "platform/posix/terminal/standard_output.h"

#include <termios.h>
#include <unistd.h>

#include "platform/posix/terminal/write_all.h"

namespace vpc {

void WriteStandardOutput(const char* data, size_t size, int64_t deadline_ms) {
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {  // a terminal (tcgetattr is signal-safe)
    WriteWithin(STDOUT_FILENO, data, size, deadline_ms);
    return;
  }
  // Each run up to a CR that an LF follows, without that CR.
  size_t from = 0;
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] == '\r' && data[i + 1] == '\n') {
      WriteWithin(STDOUT_FILENO, data + from, i - from, deadline_ms);
      from = i + 1;
    }
  }
  WriteWithin(STDOUT_FILENO, data + from, size - from, deadline_ms);
}

}  // namespace vpc
