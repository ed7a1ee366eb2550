// Checks a test makes of the terminal a program has left behind.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/pty_terminal.h"

namespace tests {

// The terminal as the user had it: main screen, cursor shown, and every
// mode the program switched on switched off again.
inline void ExpectTerminalGivenBack(const PtyTerminal& pty) {
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_TRUE(pty.CursorVisible());
  EXPECT_EQ(pty.MouseMode(), 0);
  std::vector<int> left = pty.ModesLeftSet();
  EXPECT_TRUE(left.empty()) << "mode " << left.front() << " left set";
}

}  // namespace tests
