#include "platform/windows/console/console_keys.h"

namespace winpc {
namespace {

struct VkRow {
  WORD vk;
  vpc::Key key;
};

constexpr VkRow kKeys[] = {
    {VK_RETURN, vpc::Key::kEnter},  {VK_ESCAPE, vpc::Key::kEscape}, {VK_BACK, vpc::Key::kBackspace},
    {VK_TAB, vpc::Key::kTab},       {VK_UP, vpc::Key::kUp},         {VK_DOWN, vpc::Key::kDown},
    {VK_LEFT, vpc::Key::kLeft},     {VK_RIGHT, vpc::Key::kRight},   {VK_HOME, vpc::Key::kHome},
    {VK_END, vpc::Key::kEnd},       {VK_PRIOR, vpc::Key::kPageUp},  {VK_NEXT, vpc::Key::kPageDown},
    {VK_INSERT, vpc::Key::kInsert}, {VK_DELETE, vpc::Key::kDelete}, {VK_CLEAR, vpc::Key::kCenter},
    {VK_F1, vpc::Key::kF1},         {VK_F2, vpc::Key::kF2},         {VK_F3, vpc::Key::kF3},
    {VK_F4, vpc::Key::kF4},         {VK_F5, vpc::Key::kF5},         {VK_F6, vpc::Key::kF6},
    {VK_F7, vpc::Key::kF7},         {VK_F8, vpc::Key::kF8},         {VK_F9, vpc::Key::kF9},
    {VK_F10, vpc::Key::kF10},       {VK_F11, vpc::Key::kF11},       {VK_F12, vpc::Key::kF12},
};

constexpr WORD kModifierKeys[] = {VK_SHIFT,    VK_CONTROL,  VK_MENU,  VK_CAPITAL, VK_NUMLOCK,
                                  VK_SCROLL,   VK_LWIN,     VK_RWIN,  VK_LSHIFT,  VK_RSHIFT,
                                  VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU,   VK_APPS};

uint8_t Mods(DWORD state) {
  uint8_t mods = 0;
  if (state & SHIFT_PRESSED) mods |= vpc::kModShift;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) mods |= vpc::kModCtrl;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) mods |= vpc::kModAlt;
  return mods;
}

}  // namespace

bool ConsoleKey(const KEY_EVENT_RECORD& record, vpc::KeyEvent& key) {
  if (!record.bKeyDown) return false;
  const WORD vk = record.wVirtualKeyCode;
  for (WORD modifier : kModifierKeys) {
    if (vk == modifier) return false;
  }
  key = vpc::KeyEvent{};
  key.mods = Mods(record.dwControlKeyState);
  for (const VkRow& row : kKeys) {
    if (row.vk == vk) {
      key.key = row.key;
      return true;
    }
  }
  char32_t ch = record.uChar.UnicodeChar;
  // AltGr is Ctrl and Alt together: the character it types is all.
  if (ch >= 0x20 && (key.mods & (vpc::kModCtrl | vpc::kModAlt)) == (vpc::kModCtrl | vpc::kModAlt)) {
    key.mods &= static_cast<uint8_t>(~(vpc::kModCtrl | vpc::kModAlt));
  }
  if (ch > 0 && ch < 0x20) {
    // A control character, as the key it is typed with and Ctrl.
    ch = ch <= 0x1A ? ch + U'a' - 1 : ch + U'@';
    key.mods |= vpc::kModCtrl;
  } else if (ch == 0 && vk >= 'A' && vk <= 'Z') {
    // Ctrl or Alt with a letter the console gave no character for.
    ch = U'a' + (vk - 'A');
  } else if (ch == 0 && vk >= '0' && vk <= '9') {
    ch = vk;
  } else if (ch == 0 && (key.mods & vpc::kModCtrl) && vk == '2') {
    ch = U'@';
  }
  if (ch == 0) return false;
  if (key.mods & (vpc::kModCtrl | vpc::kModAlt)) {
    // The key itself: the key table gives Ctrl's and Alt's keystrokes.
    if (ch >= U'A' && ch <= U'Z') ch = ch - U'A' + U'a';
  } else {
    // The character says Shift and Caps Lock already.
    key.mods &= static_cast<uint8_t>(~vpc::kModShift);
  }
  key.key = vpc::Key::kChar;
  key.ch = ch;
  return true;
}

}  // namespace winpc
