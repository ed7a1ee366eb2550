/*
 * Draws boxes, lines, blank areas and centred text by building short strings and passing them to
 * WriteAt with a colour attribute. Columns count from 1 and both ends of a range are included.
 * Positions are worked out as int and cut to 8 bits only when handed on. PadText stands apart: it
 * returns text and draws nothing.
 */
#include "textui/draw.h"

#include "textui/video.h"

namespace {

struct BoxChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Box styles 0 to 4; any other style draws its low 8 bits everywhere.
constexpr BoxChars kBoxStyles[] = {
    {32, 32, 32, 32, 32, 32},        // 0: spaces
    {218, 191, 192, 217, 196, 179},  // 1: single
    {201, 187, 200, 188, 205, 186},  // 2: double
    {214, 183, 211, 189, 196, 186},  // 3: double sides, single lines
    {213, 184, 212, 190, 205, 179},  // 4: single sides, double lines
};
constexpr int kBoxStyleCount = sizeof(kBoxStyles) / sizeof(kBoxStyles[0]);

constexpr uint8_t kSingleVertical = 179;
constexpr uint8_t kDoubleVertical = 186;
constexpr uint8_t kSpace = 32;
constexpr int kColumns = 80;

BoxChars StyleChars(int16_t style) {
  if (style >= 0 && style < kBoxStyleCount) return kBoxStyles[style];
  uint8_t c = static_cast<uint8_t>(style);
  return {c, c, c, c, c, c};
}

ShortText<1> OneChar(uint8_t c) {
  ShortText<1> t;
  t.Append(c);
  return t;
}

uint8_t Low8(int v) { return static_cast<uint8_t>(v); }

// The horizontal run between two corners; a box narrower than two cells
// gets none.
uint8_t RunLength(int16_t x1, int16_t x2) {
  // Corners at columns 1 and 80 leave 78 cells between them; corners at 5 and 6 leave none.
  int n = x2 - x1 - 1;
  return n > 0 ? Low8(n) : 0;
}

}  // namespace

ShortText<80> RepeatChar(uint8_t count, uint8_t ch) {
  ShortText<80> t;
  // A count above 80 gives a single character, not 80 of them.
  if (count > kColumns) count = 1;
  for (uint8_t i = 0; i < count; ++i) t.Append(ch);
  return t;
}

void ClearArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t fore, uint8_t back) {
  // Cut before counting, which keeps the count within the row: 70 to 90 becomes 70 to 80, 11
  // cells.
  if (x2 > kColumns) x2 = kColumns;
  TextAttr attr = MakeAttr(fore, back);
  // An x2 left of x1 would give a negative count: nothing to clear.
  int count = x2 - x1 + 1;
  if (count <= 0) return;
  ShortText<80> spaces = RepeatChar(Low8(count), kSpace);
  for (int r = y1; r <= y2; ++r) WriteAt(Low8(x1), Low8(r), attr, spaces);
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t fore, uint8_t back,
             int16_t style) {
  BoxChars c = StyleChars(style);
  TextAttr attr = MakeAttr(fore, back);
  ShortText<80> run = RepeatChar(RunLength(x1, x2), c.horizontal);
  uint8_t left = Low8(x1), right = Low8(x2), inner = Low8(x1 + 1);

  WriteAt(left, Low8(y1), attr, OneChar(c.top_left));
  WriteAt(inner, Low8(y1), attr, run);
  WriteAt(right, Low8(y1), attr, OneChar(c.top_right));
  ShortText<1> side = OneChar(c.vertical);
  for (int r = y1 + 1; r <= y2 - 1; ++r) {
    WriteAt(left, Low8(r), attr, side);
    WriteAt(right, Low8(r), attr, side);
  }
  WriteAt(left, Low8(y2), attr, OneChar(c.bottom_left));
  WriteAt(inner, Low8(y2), attr, run);
  WriteAt(right, Low8(y2), attr, OneChar(c.bottom_right));
}

void DrawVerticalLine(uint8_t column, uint8_t y1, uint8_t y2, uint8_t fore, uint8_t back,
                      uint8_t style) {
  ShortText<1> line = OneChar(style == 2 || style == 3 ? kDoubleVertical : kSingleVertical);
  TextAttr attr = MakeAttr(fore, back);
  // The two ends may come in either order.
  int top = y1 < y2 ? y1 : y2;
  int bottom = y1 < y2 ? y2 : y1;
  // An int counter can pass 255; an 8-bit one would wrap to 0 and never end when bottom is 255.
  for (int r = top; r <= bottom; ++r) WriteAt(column, Low8(r), attr, line);
}

void WriteCentred(uint8_t row, uint8_t fore, uint8_t back, TextRef text) {
  ShortText<80> t = text;
  int len = t.Length();
  // An odd length leans left: 4 characters start at column 38, 5 at column 37, and both end at 41.
  int column = 40 - len / 2 - len % 2;
  // 79 and 80 characters would start left of the row; start them at column 1.
  if (column < 1) column = 1;
  WriteAt(Low8(column), row, MakeAttr(fore, back), t);
}

// The result is exactly width long: "abc" at width 5 with '.' gives "abc..", and at width 2 gives
// "ab".
ShortText<255> PadText(TextRef text, uint8_t width, uint8_t ch) {
  ShortText<255> t;
  uint8_t n = text.Length() < width ? text.Length() : width;
  for (uint8_t i = 0; i < n; ++i) t.Append(text[i]);
  while (t.Length() < width) t.Append(ch);
  return t;
}
