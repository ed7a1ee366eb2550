// What the terminal can do, from its terminfo entry (or, where there is
// none, from its name): address the cursor, show colours, report the mouse.
#pragma once

#include <string>

namespace vpc {

struct TerminalCaps {
  bool addressable = false;        // can move the cursor; else we cannot draw at all
  std::string why_not;             // when not addressable: in plain words
  int colours = 0;                 // 0 none, 8 (bright as bold/blink) or 16
  bool mouse = false;              // reports the mouse in xterm's way
  bool back_colour_erase = false;  // erases fill with the current background (bce)
};

// `term` is $TERM (nullptr when unset); `fd` the terminal.
TerminalCaps ProbeTerminal(const char* term, int fd);

// Inside GNU screen (STY set; or TERM screen... outside tmux, which sets
// TMUX, as after an ssh from a screen window). While any of the mouse
// modes that report buttons or motion is on, screen holds a lone Esc back
// until the next key comes, so a run there asks for no mouse reports.
bool InsideGnuScreen(const char* term, const char* sty, const char* tmux);

// The locale's character set is UTF-8 (after setlocale(LC_CTYPE, "")).
bool LocaleIsUtf8();

}  // namespace vpc
