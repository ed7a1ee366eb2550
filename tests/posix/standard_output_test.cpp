#include "platform/posix/terminal/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace {

// What WriteStandardOutput sends through `fd` put in place of standard
// output, read back from `reader`.
std::string ThroughStandardOutput(int fd, int reader, const std::string& bytes) {
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  vpc::WriteStandardOutput(bytes.data(), bytes.size());
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(fd);
  std::string got;
  char buf[256];
  ssize_t n;
  while ((n = read(reader, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  close(reader);
  return got;
}

TEST(StandardOutput, APipeGetsLfLineEndsAndEveryOtherByteAsItIs) {
  struct Case {
    const char* name;
    std::string sent, piped;
  };
  const Case cases[] = {
      {"break", "^C\r\n", "^C\n"},
      {"report", "Runtime error 2 at 0001:0002.\r\n", "Runtime error 2 at 0001:0002.\n"},
      {"lines", "a\r\nb\r\n\r\n", "a\nb\n\n"},
      {"lone CR and LF", "a\rb\nc\r", "a\rb\nc\r"},
      {"CR before CR LF", "a\r\r\n", "a\r\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    EXPECT_EQ(ThroughStandardOutput(p[1], p[0], c.sent), c.piped);
  }
}

TEST(StandardOutput, ATerminalGetsCrLfAsThePcWroteThem) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // what arrives is what was written
  tcsetattr(slave, TCSANOW, &raw);
  // Once the terminal's side is closed, reading ends with EIO.
  EXPECT_EQ(ThroughStandardOutput(slave, master, "^C\r\n"), "^C\r\n");
}

}  // namespace
