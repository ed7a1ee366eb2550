#include "platform/posix/terminal/terminal_caps.h"

#include <gtest/gtest.h>

namespace {

// Entries from the system's terminfo database, and names it does not have.
TEST(TerminalCaps, ReadFromTerminfoOrGuessedFromTheName) {
  struct Case {
    const char* term;
    bool addressable;
    int colours;
    bool mouse;
    bool bce;
  };
  const Case cases[] = {
      {"xterm-256color", true, 16, true, true},
      {"screen-256color", true, 16, true, false},  // screen's erase uses the default colours
      {"linux", true, 8, false, true},
      {"vt100", true, 0, false, false},
      {"no-such-terminal-here", true, 16, true, true},
      {"vt-no-such", true, 0, false, false},
      {"cons25-no-such", true, 8, false, true},  // a console, by its name
      {"con132x43-no-such", true, 8, false, true},
      {"contour-no-such", true, 16, true, true},  // xterm-like, though it starts "con"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    vpc::TerminalCaps caps = vpc::ProbeTerminal(c.term, -1);
    EXPECT_EQ(caps.addressable, c.addressable);
    EXPECT_EQ(caps.colours, c.colours);
    EXPECT_EQ(caps.mouse, c.mouse);
    EXPECT_EQ(caps.back_colour_erase, c.bce);
  }
}

TEST(TerminalCaps, RefusesTerminalsThatCannotMoveTheCursor) {
  for (const char* term : {"dumb", ""}) {
    vpc::TerminalCaps caps = vpc::ProbeTerminal(term, -1);
    EXPECT_FALSE(caps.addressable) << term;
    EXPECT_FALSE(caps.why_not.empty()) << term;
  }
  EXPECT_FALSE(vpc::ProbeTerminal(nullptr, -1).addressable);
}

}  // namespace
