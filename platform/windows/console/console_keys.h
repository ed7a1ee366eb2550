// A key the Windows console reports, as the machine's key event: from its
// virtual-key code where that names the key (arrows, function keys, Enter,
// Esc...), else from the character typed, with Shift, Ctrl and Alt. Esc is
// a key at once: the console has no Esc sequences to wait for.
#pragma once

#include <windows.h>

#include "platform/machine/key_event.h"

namespace winpc {

// False for what is no key press of its own: a release, a modifier alone, a
// key a PC keyboard lacks.
bool ConsoleKey(const KEY_EVENT_RECORD& record, vpc::KeyEvent& key);

}  // namespace winpc
