// The PC's keyboard and mouse as a host feeds them: each key becomes the
// keystroke the key table gives and goes to the keyboard BIOS's type-ahead
// buffer, each mouse action to the mouse driver. Ctrl-C is the PC's
// Ctrl-Break: it raises the break flag and types nothing. A key lets go of a
// mouse button still down: a release the host lost must not keep the button
// repeating ahead of every key.
#pragma once

#include <cstddef>

#include "platform/machine/host.h"
#include "platform/machine/key_event.h"
#include "platform/machine/keyboard_bios.h"
#include "platform/machine/mouse_driver.h"

namespace vpc {

class PcInput : public KeyInput {
 public:
  PcInput() = default;
  PcInput(const PcInput&) = delete;
  PcInput& operator=(const PcInput&) = delete;

  // KeyInput
  void OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& mouse) override;
  size_t Room() const override;
  size_t Queued() const override { return keyboard_.Size(); }

  // Empties the type-ahead buffer (Ctrl-Break).
  void ClearTypeAhead() { keyboard_.Clear(); }
  // Ctrl-C seen since the last call.
  bool TakeBreak();

  KeyboardBios& Keyboard() { return keyboard_; }
  MouseDriver& Mouse() { return mouse_; }

 private:
  KeyboardBios keyboard_;
  MouseDriver mouse_;
  bool break_ = false;
};

}  // namespace vpc
