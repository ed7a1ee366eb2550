// The hardware cursor's shape and the screen's row count.
#pragma once

#include <stdint.h>

extern uint8_t ScreenRows;  // set once by InitCursor

void InitCursor();
void SetCursorShape(uint8_t start_line, uint8_t end_line);
void NormalCursor();
void HideCursor();
