// The PC keyboard's keystroke for each key the terminal reports: the (scan
// code, character) pair that the keyboard BIOS hands out, from one table.
#pragma once

#include "platform/machine/key_event.h"
#include "platform/machine/keyboard_bios.h"

namespace vpc {

// The keystroke of a standard PC keyboard for `key`; false when a PC
// keyboard has none (Ctrl-1, keypad 5, a character outside code page 437).
// With several modifiers, Alt counts before Ctrl and Ctrl before Shift, as on
// a PC. Characters outside ASCII arrive as typed on the numeric pad: scan
// code 0 and their code page 437 code, whatever the modifiers.
bool PcKeystroke(const KeyEvent& key, KeyStroke& stroke);

}  // namespace vpc
