// The key reader: one blocking call that folds characters, extended keys and
// mouse movement and buttons into one 8-bit key code.
#pragma once

#include <stdint.h>

using KeyCode = uint8_t;

// Mouse pseudo-keys and the codes other parts use by number.
enum : KeyCode {
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeySpace = 32,
  kMouseUp = 128,
  kMouseDown = 129,
  kMouseLeft = 130,
  kMouseRight = 131,
  kMouseRightButton = 132,
  kMouseLeftButton = 133,
  kKeyHome = 199,
  kKeyUp = 200,
  kKeyPgUp = 201,
  kKeyEnd = 207,
  kKeyDown = 208,
  kKeyPgDn = 209,
};

class KeySet {
 public:
  constexpr KeySet() = default;
  template <typename... Codes>
  constexpr explicit KeySet(Codes... codes) {
    (Add(static_cast<KeyCode>(codes)), ...);
  }
  constexpr void Add(KeyCode c) {
    bits_[c >> 3] = static_cast<uint8_t>(bits_[c >> 3] | (1u << (c & 7)));
  }
  constexpr void Remove(KeyCode c) {
    bits_[c >> 3] = static_cast<uint8_t>(bits_[c >> 3] & ~(1u << (c & 7)));
  }
  constexpr bool Contains(KeyCode c) const { return (bits_[c >> 3] >> (c & 7)) & 1u; }

 private:
  uint8_t bits_[32] = {};
};

enum ButtonState : uint8_t { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kBothButtons = 3 };

using IdleProc = void (*)();
using KeyFilterProc = void (*)(KeyCode& key);

extern bool MouseFound;
extern int16_t MouseSlack;
extern IdleProc IdleHook;
extern KeyFilterProc KeyFilterHook;

void InitKeyInput();
KeyCode GetKey();
void SetKeyDefaults();
bool DetectMouse();
void ReadMouse(ButtonState& buttons, int16_t& column, int16_t& row);
void SetMousePos(int16_t column, int16_t row);
bool MousePressPending(int16_t button);
