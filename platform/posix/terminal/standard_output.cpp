#include "platform/posix/terminal/standard_output.h"

#include <termios.h>
#include <unistd.h>

#include "platform/posix/terminal/write_all.h"

namespace vpc {

void WriteStandardOutput(const char* data, size_t size) {
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {  // a terminal (tcgetattr is signal-safe)
    WriteAll(STDOUT_FILENO, data, size);
    return;
  }
  // Each run up to a CR that an LF follows, without that CR.
  size_t from = 0;
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] == '\r' && data[i + 1] == '\n') {
      WriteAll(STDOUT_FILENO, data + from, i - from);
      from = i + 1;
    }
  }
  WriteAll(STDOUT_FILENO, data + from, size - from);
}

}  // namespace vpc
