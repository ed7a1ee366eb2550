/*
 * Turns a decoded key into a scan code and character pair by searching two constant tables, one
 * keyed by Key and one by typed character. PcKeystroke is the way in and sends kChar events to
 * CharKeystroke. Both paths pick a column by modifier, and table entries that may be missing pass
 * through Give, which turns the scan code 0 marker into false. Characters from 0x80 up skip the
 * tables and are converted to code page 437. There is no state, and whenever the answer is false
 * the caller's stroke is left as it was.
 */
#include "platform/machine/key_table.h"

#include "platform/machine/cp437.h"

namespace vpc {
namespace {

// Scan code 0 marks "no keystroke": no key of the table has it.
constexpr KeyStroke kNone = {0, 0};

// clang-format off
// Keys that type no character, and Enter, Esc, Backspace and Tab.
struct NamedKey {
  Key key;
  // The rows below fill these by position, so the order counts. Tab, for example, gives 0F/09
  // plain, 0F/00 with Shift, 94/00 with Ctrl and A5/00 with Alt.
  KeyStroke plain, shift, ctrl, alt;
};
// Each Key has at most one row, so the first match is the only one. kCenter has none, which is how
// keypad 5 comes to be refused.
constexpr NamedKey kNamedKeys[] = {
    {Key::kEnter, {0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0x1C, 0x00}},
    {Key::kEscape, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x00}},
    {Key::kBackspace, {0x0E, 0x08}, {0x0E, 0x08}, {0x0E, 0x7F}, {0x0E, 0x00}},
    {Key::kTab, {0x0F, 0x09}, {0x0F, 0x00}, {0x94, 0x00}, {0xA5, 0x00}},
    {Key::kUp, {0x48, 0}, {0x48, 0}, {0x8D, 0}, {0x98, 0}},
    {Key::kDown, {0x50, 0}, {0x50, 0}, {0x91, 0}, {0xA0, 0}},
    {Key::kLeft, {0x4B, 0}, {0x4B, 0}, {0x73, 0}, {0x9B, 0}},
    {Key::kRight, {0x4D, 0}, {0x4D, 0}, {0x74, 0}, {0x9D, 0}},
    {Key::kHome, {0x47, 0}, {0x47, 0}, {0x77, 0}, {0x97, 0}},
    {Key::kEnd, {0x4F, 0}, {0x4F, 0}, {0x75, 0}, {0x9F, 0}},
    {Key::kPageUp, {0x49, 0}, {0x49, 0}, {0x84, 0}, {0x99, 0}},
    {Key::kPageDown, {0x51, 0}, {0x51, 0}, {0x76, 0}, {0xA1, 0}},
    {Key::kInsert, {0x52, 0}, {0x52, 0}, {0x92, 0}, {0xA2, 0}},
    {Key::kDelete, {0x53, 0}, {0x53, 0}, {0x93, 0}, {0xA3, 0}},
    {Key::kF1, {0x3B, 0}, {0x54, 0}, {0x5E, 0}, {0x68, 0}},
    {Key::kF2, {0x3C, 0}, {0x55, 0}, {0x5F, 0}, {0x69, 0}},
    {Key::kF3, {0x3D, 0}, {0x56, 0}, {0x60, 0}, {0x6A, 0}},
    {Key::kF4, {0x3E, 0}, {0x57, 0}, {0x61, 0}, {0x6B, 0}},
    {Key::kF5, {0x3F, 0}, {0x58, 0}, {0x62, 0}, {0x6C, 0}},
    {Key::kF6, {0x40, 0}, {0x59, 0}, {0x63, 0}, {0x6D, 0}},
    {Key::kF7, {0x41, 0}, {0x5A, 0}, {0x64, 0}, {0x6E, 0}},
    {Key::kF8, {0x42, 0}, {0x5B, 0}, {0x65, 0}, {0x6F, 0}},
    {Key::kF9, {0x43, 0}, {0x5C, 0}, {0x66, 0}, {0x70, 0}},
    {Key::kF10, {0x44, 0}, {0x5D, 0}, {0x67, 0}, {0x71, 0}},
    {Key::kF11, {0x85, 0}, {0x87, 0}, {0x89, 0}, {0x8B, 0}},
    {Key::kF12, {0x86, 0}, {0x88, 0}, {0x8A, 0}, {0x8C, 0}},
};

// The keys of the main block (US layout): the characters they type plain and
// shifted, and their Ctrl and Alt keystrokes.
struct CharKey {
  // Goes with the plain and shifted characters only. The Ctrl and Alt pairs carry their own scan
  // code because it can differ: '1' types with 02, but Alt-1 is 78.
  uint8_t scan;
  // A character belongs to one row only, so the search can stop at its first match; the space
  // fills both columns of its row.
  char plain, shifted;
  KeyStroke ctrl, alt;
};
constexpr CharKey kCharKeys[] = {
    {0x02, '1', '!', kNone, {0x78, 0}},
    {0x03, '2', '@', {0x03, 0x00}, {0x79, 0}},
    {0x04, '3', '#', kNone, {0x7A, 0}},
    {0x05, '4', '$', kNone, {0x7B, 0}},
    {0x06, '5', '%', kNone, {0x7C, 0}},
    {0x07, '6', '^', {0x07, 0x1E}, {0x7D, 0}},
    {0x08, '7', '&', kNone, {0x7E, 0}},
    {0x09, '8', '*', kNone, {0x7F, 0}},
    {0x0A, '9', '(', kNone, {0x80, 0}},
    {0x0B, '0', ')', kNone, {0x81, 0}},
    {0x0C, '-', '_', {0x0C, 0x1F}, {0x82, 0}},
    {0x0D, '=', '+', kNone, {0x83, 0}},
    {0x10, 'q', 'Q', {0x10, 0x11}, {0x10, 0}},
    {0x11, 'w', 'W', {0x11, 0x17}, {0x11, 0}},
    {0x12, 'e', 'E', {0x12, 0x05}, {0x12, 0}},
    {0x13, 'r', 'R', {0x13, 0x12}, {0x13, 0}},
    {0x14, 't', 'T', {0x14, 0x14}, {0x14, 0}},
    {0x15, 'y', 'Y', {0x15, 0x19}, {0x15, 0}},
    {0x16, 'u', 'U', {0x16, 0x15}, {0x16, 0}},
    {0x17, 'i', 'I', {0x17, 0x09}, {0x17, 0}},
    {0x18, 'o', 'O', {0x18, 0x0F}, {0x18, 0}},
    {0x19, 'p', 'P', {0x19, 0x10}, {0x19, 0}},
    {0x1A, '[', '{', {0x1A, 0x1B}, {0x1A, 0}},
    {0x1B, ']', '}', {0x1B, 0x1D}, {0x1B, 0}},
    {0x1E, 'a', 'A', {0x1E, 0x01}, {0x1E, 0}},
    {0x1F, 's', 'S', {0x1F, 0x13}, {0x1F, 0}},
    {0x20, 'd', 'D', {0x20, 0x04}, {0x20, 0}},
    {0x21, 'f', 'F', {0x21, 0x06}, {0x21, 0}},
    {0x22, 'g', 'G', {0x22, 0x07}, {0x22, 0}},
    {0x23, 'h', 'H', {0x23, 0x08}, {0x23, 0}},
    {0x24, 'j', 'J', {0x24, 0x0A}, {0x24, 0}},
    {0x25, 'k', 'K', {0x25, 0x0B}, {0x25, 0}},
    {0x26, 'l', 'L', {0x26, 0x0C}, {0x26, 0}},
    {0x27, ';', ':', kNone, {0x27, 0}},
    {0x28, '\'', '"', kNone, {0x28, 0}},
    {0x29, '`', '~', kNone, {0x29, 0}},
    {0x2B, '\\', '|', {0x2B, 0x1C}, {0x2B, 0}},
    {0x2C, 'z', 'Z', {0x2C, 0x1A}, {0x2C, 0}},
    {0x2D, 'x', 'X', {0x2D, 0x18}, {0x2D, 0}},
    {0x2E, 'c', 'C', {0x2E, 0x03}, {0x2E, 0}},
    {0x2F, 'v', 'V', {0x2F, 0x16}, {0x2F, 0}},
    {0x30, 'b', 'B', {0x30, 0x02}, {0x30, 0}},
    {0x31, 'n', 'N', {0x31, 0x0E}, {0x31, 0}},
    {0x32, 'm', 'M', {0x32, 0x0D}, {0x32, 0}},
    {0x33, ',', '<', kNone, {0x33, 0}},
    {0x34, '.', '>', kNone, {0x34, 0}},
    {0x35, '/', '?', kNone, {0x35, 0}},
    {0x39, ' ', ' ', {0x39, 0x20}, {0x39, 0x20}},
};

// clang-format on

bool Give(KeyStroke found, KeyStroke& stroke) {
  // The scan code is tested, not the character: Ctrl-2 is {0x03, 0x00}, a real keystroke whose
  // character is 0.
  if (found.scan == 0) return false;
  stroke = found;
  return true;
}

// Finds the row by either of its characters, then lets the modifiers choose the result: 'a' and
// 'A' with Ctrl both give {0x1E, 0x01}, and with Alt {0x1E, 0}.
bool CharKeystroke(char32_t ch, uint8_t mods, KeyStroke& stroke) {
  if (ch >= 0x80) {
    uint8_t code = 0;
    // Code 0 is refused because the pair would be {0, 0}, the same as kNone and as the 0 an empty
    // keyboard buffer reads as.
    if (!UnicodeToCp437(ch, code) || code == 0) return false;
    stroke = {0, code};
    return true;
  }
  for (const CharKey& k : kCharKeys) {
    bool plain = ch == static_cast<char32_t>(k.plain);
    if (!plain && ch != static_cast<char32_t>(k.shifted)) continue;
    // Alt is tested first and returns even when its entry is missing, so a refused combination
    // never falls back to a plainer one: Ctrl-1 types nothing rather than '1'.
    if (mods & kModAlt) return Give(k.alt, stroke);
    if (mods & kModCtrl) return Give(k.ctrl, stroke);
    // Shift may arrive with the unshifted character: '1' with Shift becomes '!'. A character that
    // is already shifted stays as it is, with or without the Shift bit, so 'A' gives {0x1E, 'A'}
    // either way.
    char typed = plain && (mods & kModShift) ? k.shifted : static_cast<char>(ch);
    stroke = {k.scan, static_cast<uint8_t>(typed)};
    return true;
  }
  // Reached by characters below 0x20 and by 0x7F, which are in neither column.
  return false;
}

}  // namespace

bool PcKeystroke(const KeyEvent& key, KeyStroke& stroke) {
  if (key.key == Key::kChar) return CharKeystroke(key.ch, key.mods, stroke);
  for (const NamedKey& k : kNamedKeys) {
    if (k.key != key.key) continue;
    // The order of these tests is the precedence: Left with Ctrl and Alt takes the Alt column, 9B,
    // not the Ctrl column's 73.
    if (key.mods & kModAlt) return Give(k.alt, stroke);
    if (key.mods & kModCtrl) return Give(k.ctrl, stroke);
    if (key.mods & kModShift) return Give(k.shift, stroke);
    return Give(k.plain, stroke);
  }
  return false;
}

}  // namespace vpc
