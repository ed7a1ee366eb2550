// The text screen: where it lies in memory, whether stores wait for the
// display's retrace, the attribute byte, and WriteAt, the one path by which
// the system puts characters on the screen.
#pragma once

#include <stdint.h>

#include "common/short_text.h"

using TextAttr = uint8_t;

extern uint16_t VideoSegment;  // B000h in mode 7, B800h otherwise
extern uint16_t WriteSegment;  // equal to VideoSegment
extern uint16_t WriteOffset;   // 0
extern bool SnowCheck;         // wait for a retrace before each cell (CGA)

void InitScreen();
void DetectDisplay();
TextAttr MakeAttr(uint8_t fore, uint8_t back);
// Stores text into consecutive cells from (column, row), all in attr. Clips
// nothing: callers keep the last cell on the screen.
void WriteAt(uint8_t column, uint8_t row, TextAttr attr, TextRef text);
