// The one table of the sequences a terminal sends: each row a pattern (the
// bytes as sent, the parameters left out, but for a first one that picks
// the row) and what it is: a key, a mouse report, or an answer to one of
// our requests. The decoder's automaton reads any CSI or SS3 sequence up
// to its final byte and looks it up here, through an index built from the
// table when the program is compiled.
#pragma once

#include <cstdint>

#include "platform/machine/key_event.h"

namespace vpc {

enum class Is : uint8_t {
  kKey,         // the row's key (or character); modifiers after the first parameter (SS3: the last)
  kLetterKey,   // the same, a first parameter, if any, being 1 (CSI 1 ; 5 A)
  kBareKey,     // the row's key, with no parameters at all (rxvt)
  kKeyReport,   // CSI code ; mods u: the keyboard protocol's report of a key
  kOtherKeys,   // CSI 27 ; mods ; code ~: xterm's modifyOtherKeys, as a key report
  kSgrPress,    // CSI < button ; x ; y M
  kSgrRelease,  // CSI < button ; x ; y m
  kUrxvtMouse,  // CSI button ; x ; y M
  kAttributes,  // CSI ? ... c: the answer to a device attributes request
  kKeyboardFlags,  // CSI ? flags u: the answer to the keyboard protocol query
};

struct Sequence {
  const char* pattern;
  Is is;
  Key key = Key::kChar;
  uint8_t mods = 0;
  char ch = 0;  // Key::kChar: the character it types
};

// How a sequence begins: ESC [ or ESC O.
enum class Form : uint8_t { kCsi, kSs3 };

// The row for a finished sequence: its form, its marker (0, or the private
// marker '<' '=' '>' '?', or the '[' of the Linux console's ESC [ [), its
// final byte and its first parameter (-1 when it has none). A row that
// names the first parameter wins over one that does not; null when no row
// fits.
const Sequence* FindSequence(Form form, uint8_t marker, uint8_t final_byte, int first);

}  // namespace vpc
