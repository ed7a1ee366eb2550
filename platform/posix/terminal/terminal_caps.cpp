#include "platform/posix/terminal/terminal_caps.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <cstring>

// term.h defines macros named after every capability; none is used here.
#undef columns
#undef lines

namespace vpc {
namespace {

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The Linux console (also named con80x25 and the like; the BSD consoles
// cons25...): 8 colours, and its mouse needs gpm, which we do not use. Not
// every "con" name: contour and conemu are xterm-like.
bool LinuxConsole(const char* term) {
  return StartsWith(term, "linux") || StartsWith(term, "cons") ||
         (StartsWith(term, "con") && term[3] >= '0' && term[3] <= '9');
}

// Without a terminfo entry: hardware terminals of the VT100 line show no
// colour; anything else today speaks xterm's language.
TerminalCaps GuessFromName(const char* term) {
  TerminalCaps caps;
  caps.addressable = true;
  bool vt = StartsWith(term, "vt") || StartsWith(term, "ansi");
  caps.colours = vt ? 0 : (LinuxConsole(term) ? 8 : 16);
  caps.mouse = !vt && !LinuxConsole(term);
  caps.back_colour_erase = !vt && !StartsWith(term, "screen") && !StartsWith(term, "tmux");
  return caps;
}

}  // namespace

TerminalCaps ProbeTerminal(const char* term, int fd) {
  TerminalCaps caps;
  if (term == nullptr || *term == '\0') {
    caps.why_not = "TERM is not set";
    return caps;
  }
  if (std::strcmp(term, "dumb") == 0) {
    caps.why_not = "TERM=dumb cannot move the cursor";
    return caps;
  }
  int err = 0;
  if (setupterm(const_cast<char*>(term), fd, &err) != OK) return GuessFromName(term);

  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    // The name last: a long one is cut where it is shown.
    caps.why_not = std::string("the terminal cannot move the cursor: TERM=") + term;
  } else {
    caps.addressable = true;
  }
  int colours = tigetnum(const_cast<char*>("colors"));
  // 8-colour entries of xterm-like terminals still take the bright codes.
  caps.colours = colours < 8 ? 0 : (LinuxConsole(term) ? 8 : 16);
  const char* kmous = tigetstr(const_cast<char*>("kmous"));
  caps.mouse = kmous != nullptr && kmous != reinterpret_cast<const char*>(-1) && *kmous != '\0' &&
               !LinuxConsole(term);
  caps.back_colour_erase = tigetflag(const_cast<char*>("bce")) > 0;
  del_curterm(cur_term);
  return caps;
}

bool InsideGnuScreen(const char* term, const char* sty, const char* tmux) {
  auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  if (set(sty)) return true;
  return set(term) && StartsWith(term, "screen") && !set(tmux);
}

bool LocaleIsUtf8() {
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

}  // namespace vpc
