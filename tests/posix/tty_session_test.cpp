// What the session says when /dev/tty cannot be opened.
#include "platform/posix/terminal/tty_session.h"

#include <errno.h>
#include <gtest/gtest.h>

namespace {

// One errno from a failed open and the full message expected for it.
struct OpenFailure {
  int open_errno;
  const char* said;
};

// ENOENT gets a sentence of its own; the others carry the system's error text, and ENXIO adds the
// hint about the controlling terminal.
TEST(TtySession, SaysWhyDevTtyCouldNotBeOpened) {
  const OpenFailure kCases[] = {
      {ENOENT, "there is no /dev/tty"},
      {EACCES, "/dev/tty cannot be opened: Permission denied"},
      {ENXIO, "/dev/tty cannot be opened: No such device or address (no controlling terminal)"},
      {EIO, "/dev/tty cannot be opened: Input/output error"},
  };
  for (const OpenFailure& c : kCases) {
    EXPECT_EQ(vpc::TtyOpenFailure(c.open_errno), c.said) << c.open_errno;
  }
}

}  // namespace
