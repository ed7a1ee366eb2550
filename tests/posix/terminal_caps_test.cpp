#include "platform/posix/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <string>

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

// Where GNU screen would hold a lone Esc back while mouse reports are on.
TEST(TerminalCaps, GnuScreenIsToldByItsVariableOrByItsNameOutsideTmux) {
  struct Case {
    const char* term;
    const char* sty;
    const char* tmux;
    bool inside;
  };
  const Case cases[] = {
      {"screen", "1234.pts-0.host", nullptr, true},
      {"xterm-256color", "1234.pts-0.host", nullptr, true},  // its term set to xterm
      {"screen.xterm-256color", nullptr, nullptr, true},     // after an ssh from screen
      {"screen-256color", nullptr, "/tmp/tmux-0/default,1,0", false},
      {"tmux-256color", nullptr, "/tmp/tmux-0/default,1,0", false},
      {"xterm-256color", nullptr, nullptr, false},
      {"xterm-256color", "", nullptr, false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " STY=" + (c.sty ? c.sty : "(unset)"));
    EXPECT_EQ(vpc::InsideGnuScreen(c.term, c.sty, c.tmux), c.inside);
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
