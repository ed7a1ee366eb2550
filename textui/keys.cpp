#include "textui/keys.h"

#include "platform/bios_data.h"
#include "platform/pc.h"
#include "textui/console.h"

namespace {

void NoIdle() {}
void NoFilter(KeyCode&) {}

// Extended keys by scan code: a code in [first, last] becomes scan + add.
// Scan codes in no range are discarded.
struct ScanRange {
  uint8_t first, last, add;
};
constexpr ScanRange kExtendedKeys[] = {
    {15, 15, 128},   // Shift-Tab
    {16, 25, 128},   // Alt-Q..P
    {30, 38, 128},   // Alt-A..L
    {44, 50, 128},   // Alt-Z..M
    {59, 68, 128},   // F1..F10
    {71, 73, 128},   // Home, Up, PgUp
    {75, 75, 128},   // Left
    {77, 77, 128},   // Right
    {79, 127, 128},  // End..Del, Shift/Ctrl/Alt-F1..F10, Ctrl-PrtSc..Ctrl-Home, Alt-1..8
    {128, 140, 6},   // Alt-9..Alt-equals, Ctrl-PgUp, F11, F12, ...: land above the mouse codes
};

bool TranslateScan(uint8_t scan, KeyCode& code) {
  for (const ScanRange& r : kExtendedKeys) {
    if (scan >= r.first && scan <= r.last) {
      code = static_cast<KeyCode>(scan + r.add);
      return true;
    }
  }
  return false;
}

constexpr uint16_t kCellPixels = 8;  // the mouse driver's pixels per text cell
constexpr int16_t kHomeColumn = 40;
constexpr int16_t kHomeRow = 13;
constexpr uint16_t kButtonWaitMs = 200;

pc::Registers Mouse(uint16_t function) {
  pc::Registers r;
  r.ax = function;
  return r;
}

// A button alone gives its code once the 200 ms have passed and its press
// count has been emptied; both buttons or none give nothing.
bool ButtonCode(ButtonState buttons, KeyCode& code) {
  int16_t button;
  if (buttons == kLeftButton) {
    code = kMouseLeftButton;
    button = 0;
  } else if (buttons == kRightButton) {
    code = kMouseRightButton;
    button = 1;
  } else {
    return false;
  }
  Delay(kButtonWaitMs);
  while (MousePressPending(button)) {
  }
  return true;
}

// Movement away from the start position, vertical first. The pointer is put
// in the middle of the start cell and reads back as that cell, so the dead
// band (one cell, and MouseSlack cells sideways) is the same in every
// direction.
bool MoveCode(int16_t column, int16_t row, KeyCode& code) {
  if (static_cast<int16_t>(row - kHomeRow) > 1) {
    code = kMouseDown;
  } else if (static_cast<int16_t>(kHomeRow - row) > 1) {
    code = kMouseUp;
  } else if (static_cast<int16_t>(column - kHomeColumn) > MouseSlack) {
    code = kMouseRight;
  } else if (static_cast<int16_t>(kHomeColumn - column) > MouseSlack) {
    code = kMouseLeft;
  } else {
    return false;
  }
  return true;
}

// Waits on the keyboard alone until a keystroke gives a code.
KeyCode ReadKeyboard() {
  for (;;) {
    KeyCode ch = ReadKey();
    if (ch != 0) return ch;
    KeyCode code;
    if (TranslateScan(ReadKey(), code)) return code;
  }
}

}  // namespace

bool MouseFound = false;
int16_t MouseSlack = 0;
IdleProc IdleHook = NoIdle;
KeyFilterProc KeyFilterHook = NoFilter;

void InitKeyInput() {
  MouseFound = DetectMouse();
  if (MouseFound) MouseSlack = 1;
  SetKeyDefaults();
}

void SetKeyDefaults() {
  IdleHook = NoIdle;
  KeyFilterHook = NoFilter;
}

bool DetectMouse() {
  // No vector offset: no driver can be there, and int 33h must not be issued.
  if (pc::Pc().ReadLowWord(pc::kMouseVectorOffset) == 0) return false;
  pc::Registers r = Mouse(0);
  pc::Int(pc::kMouseInterrupt, r);
  return r.ax != 0;
}

void ReadMouse(ButtonState& buttons, int16_t& column, int16_t& row) {
  pc::Registers r = Mouse(3);
  pc::Int(pc::kMouseInterrupt, r);
  buttons = static_cast<ButtonState>(r.bx & 3u);
  column = static_cast<int16_t>(r.cx / kCellPixels);
  row = static_cast<int16_t>(r.dx / kCellPixels);
}

// The middle of the cell, so that ReadMouse gives the same cell back and a
// move of half a cell either way stays in it.
void SetMousePos(int16_t column, int16_t row) {
  pc::Registers r = Mouse(4);
  r.cx = static_cast<uint16_t>(column * kCellPixels + kCellPixels / 2);
  r.dx = static_cast<uint16_t>(row * kCellPixels + kCellPixels / 2);
  pc::Int(pc::kMouseInterrupt, r);
}

bool MousePressPending(int16_t button) {
  pc::Registers r = Mouse(5);
  r.bx = static_cast<uint16_t>(button);
  pc::Int(pc::kMouseInterrupt, r);
  return r.bx != 0;
}

KeyCode GetKey() {
  bool event = false;
  KeyCode code = 0;
  if (MouseFound) SetMousePos(kHomeColumn, kHomeRow);
  for (;;) {
    IdleHook();
    if (MouseFound) {
      ButtonState buttons;
      int16_t column, row;
      ReadMouse(buttons, column, row);
      if (ButtonCode(buttons, code)) event = true;
      if (MoveCode(column, row, code)) event = true;
    }
    // Asked on every pass; a waiting keystroke stays queued behind a mouse code.
    bool key = KeyAvailable();
    if (event || key) break;
  }
  if (!event) code = ReadKeyboard();
  KeyFilterHook(code);
  return code;
}
