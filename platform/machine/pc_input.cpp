#include "platform/machine/pc_input.h"

#include "platform/machine/key_table.h"

namespace vpc {

size_t PcInput::Room() const {
  return keyboard_.Full() ? 0 : KeyboardBios::kCapacity - keyboard_.Size();
}

bool PcInput::TakeBreak() {
  bool seen = break_;
  break_ = false;
  return seen;
}

void PcInput::OnKey(const KeyEvent& key) {
  // A button held on is repeated by the key reader ahead of every key; a
  // user who types has let go of it, even when the terminal lost the release.
  mouse_.ReleaseAll();
  if (key.key == Key::kChar && (key.mods & kModCtrl) && (key.ch == 'c' || key.ch == 'C')) {
    break_ = true;
    return;
  }
  KeyStroke stroke;
  if (PcKeystroke(key, stroke)) keyboard_.Push(stroke);
}

void PcInput::OnMouse(const MouseEvent& e) {
  switch (e.kind) {
    case MouseEvent::Kind::kMotion:
      mouse_.Motion(e.col, e.row);
      break;
    case MouseEvent::Kind::kPress:
    case MouseEvent::Kind::kRelease: {
      bool pressed = e.kind == MouseEvent::Kind::kPress;
      if (e.button < 0) {  // a release of whichever buttons were down
        mouse_.Button(0, pressed, e.col, e.row);
        mouse_.Button(1, pressed, e.col, e.row);
      } else {
        mouse_.Button(e.button, pressed, e.col, e.row);
      }
      break;
    }
    case MouseEvent::Kind::kWheelUp:
      mouse_.Wheel(-1);
      break;
    case MouseEvent::Kind::kWheelDown:
      mouse_.Wheel(1);
      break;
  }
}

}  // namespace vpc
