// Drawing primitives on top of WriteAt: filled areas, framed boxes in five
// styles or any one character, vertical lines, centred texts, padded fields.
#pragma once

#include <stdint.h>

#include "common/short_text.h"

ShortText<80> RepeatChar(uint8_t count, uint8_t ch);
void ClearArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t fore, uint8_t back);
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t fore, uint8_t back,
             int16_t style);
void DrawVerticalLine(uint8_t column, uint8_t y1, uint8_t y2, uint8_t fore, uint8_t back,
                      uint8_t style);
void WriteCentred(uint8_t row, uint8_t fore, uint8_t back, TextRef text);
ShortText<255> PadText(TextRef text, uint8_t width, uint8_t ch);
