// What the terminal input decoder reports: keys with their modifiers, typed
// characters, and mouse actions, before any PC translation.
#pragma once

#include <cstdint>

namespace vpc {

enum class Key : uint8_t {
  kChar,  // a typed character: KeyEvent::ch
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kCenter,  // keypad 5 without Num Lock
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Modifier bits, the same as xterm's modifier parameter minus one.
enum KeyMod : uint8_t {
  kModShift = 1,
  kModAlt = 2,
  kModCtrl = 4,
};

struct KeyEvent {
  Key key = Key::kChar;
  uint8_t mods = 0;
  // kChar only: the Unicode character. A control byte 01..1F arrives as the
  // key it is typed with plus kModCtrl ('a' for 01, '@' for 00, ']' for 1D).
  char32_t ch = 0;
};

struct MouseEvent {
  enum class Kind : uint8_t { kMotion, kPress, kRelease, kWheelUp, kWheelDown };
  Kind kind = Kind::kMotion;
  // kPress/kRelease: 0 left, 1 right, 2 middle; -1 on a release that does
  // not say which button (the old X10 encoding).
  int8_t button = 0;
  int col = 0, row = 0;  // 0-based cell
};

// Where the decoder delivers what it has recognised, in arrival order.
class InputSink {
 public:
  virtual void OnKey(const KeyEvent& key) = 0;
  virtual void OnMouse(const MouseEvent& mouse) = 0;

 protected:
  ~InputSink() = default;
};

}  // namespace vpc
