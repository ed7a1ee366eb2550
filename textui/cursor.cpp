/*
 * Shapes the hardware cursor through int 10h, picking its lines by VideoSegment, and takes
 * ScreenRows from the console's bottom row, so InitConsole belongs before InitCursor.
 */
#include "textui/cursor.h"

#include "platform/bios_data.h"
#include "platform/pc.h"
#include "textui/console.h"
#include "textui/video.h"

uint8_t ScreenRows = 25;

void InitCursor() { ScreenRows = static_cast<uint8_t>(WindowBottomRow() + 1); }

void SetCursorShape(uint8_t start_line, uint8_t end_line) {
  pc::Registers r;
  r.ax = 0x0100;  // set cursor type
  r.SetCh(start_line);
  r.SetCl(end_line);
  pc::Int(0x10, r);
}

void NormalCursor() {
  if (VideoSegment == pc::kMonoVideoSegment)
    SetCursorShape(12, 13);
  else
    SetCursorShape(6, 7);
}

void HideCursor() { SetCursorShape(14, 0); }
