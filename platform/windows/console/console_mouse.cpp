/*
 * Turns each console mouse record into wheel, press, release or motion events, finding button
 * changes by comparing the record's bits with those kept from the last one that was not a wheel
 * turn.
 */
#include "platform/windows/console/console_mouse.h"

namespace winpc {
namespace {

struct ButtonRow {
  DWORD bit;
  int8_t button;  // the machine's: 0 left, 1 right, 2 middle
};

constexpr ButtonRow kButtons[] = {
    {FROM_LEFT_1ST_BUTTON_PRESSED, 0},
    {RIGHTMOST_BUTTON_PRESSED, 1},
    {FROM_LEFT_2ND_BUTTON_PRESSED, 2},
};

}  // namespace

void ConsoleMouse::Take(const MOUSE_EVENT_RECORD& record, vpc::InputSink& sink) {
  vpc::MouseEvent mouse;
  mouse.col = record.dwMousePosition.X;
  mouse.row = record.dwMousePosition.Y;
  if (record.dwEventFlags & MOUSE_WHEELED) {
    // The turn is the high word, signed: away from the user is up.
    const auto turn = static_cast<SHORT>(HIWORD(record.dwButtonState));
    mouse.kind = turn > 0 ? vpc::MouseEvent::Kind::kWheelUp : vpc::MouseEvent::Kind::kWheelDown;
    sink.OnMouse(mouse);
    return;
  }
  if (record.dwEventFlags & MOUSE_HWHEELED) return;
  const DWORD buttons = record.dwButtonState & 0xFFFF;
  bool changed = false;
  // With left held (1) and a record of 3, left is unchanged and right differs, so one press of
  // button 1 goes out. A record of 0 then gives two releases, left first.
  for (const ButtonRow& row : kButtons) {
    const bool was = (buttons_ & row.bit) != 0;
    const bool is = (buttons & row.bit) != 0;
    if (was == is) continue;
    mouse.kind = is ? vpc::MouseEvent::Kind::kPress : vpc::MouseEvent::Kind::kRelease;
    mouse.button = row.button;
    sink.OnMouse(mouse);
    changed = true;
  }
  buttons_ = buttons;
  if (!changed) {
    mouse.kind = vpc::MouseEvent::Kind::kMotion;
    mouse.button = 0;
    sink.OnMouse(mouse);
  }
}

}  // namespace winpc
