// A tour of the text-screen library: the five box styles and a character
// style, a centred title, the 16 x 16 colour pairs and all 256 code-page-437
// glyphs. Waits for a key, then clears the screen and gives the cursor back.
#include "platform/program.h"
#include "textui/console.h"
#include "textui/cursor.h"
#include "textui/draw.h"
#include "textui/keys.h"
#include "textui/video.h"

namespace {

constexpr uint8_t kCharStyle = 177;  // ▒: a box drawn in one character
constexpr uint8_t kHexDigits[] = "0123456789ABCDEF";

// Box row: six boxes of 11 x 4 cells from row 3, each labelled with its style.
void DrawBoxes() {
  const int16_t styles[] = {0, 1, 2, 3, 4, kCharStyle};
  for (int i = 0; i < 6; ++i) {
    int16_t x1 = static_cast<int16_t>(2 + i * 13);
    DrawBox(x1, 3, static_cast<int16_t>(x1 + 10), 6, 14, 1, styles[i]);
    ShortText<9> label("style ");
    if (styles[i] >= 100) label.Append(static_cast<uint8_t>('0' + styles[i] / 100));
    if (styles[i] >= 10) label.Append(static_cast<uint8_t>('0' + styles[i] / 10 % 10));
    label.Append(static_cast<uint8_t>('0' + styles[i] % 10));
    WriteAt(static_cast<uint8_t>(x1 + 1), 4, MakeAttr(15, 0), label);
  }
}

// Colour grid: foreground across, background down, from column 3 and row
// 9, two cells per pair showing its two colour digits.
void DrawColours() {
  WriteAt(3, 8, MakeAttr(7, 0), ShortText<40>("colours: fore across, back down"));
  for (uint8_t back = 0; back < 16; ++back) {
    for (uint8_t fore = 0; fore < 16; ++fore) {
      ShortText<2> pair;
      pair.Append(kHexDigits[fore]);
      pair.Append(kHexDigits[back]);
      WriteAt(static_cast<uint8_t>(3 + fore * 2), static_cast<uint8_t>(9 + back),
              MakeAttr(fore, back), pair);
    }
  }
}

// Glyph block: code row * 16 + column at column 42 + 2 * column, row 9 + row,
// grey on black, with the row's high digit at column 40.
void DrawGlyphs() {
  const TextAttr attr = MakeAttr(7, 0);
  WriteAt(42, 8, attr, ShortText<20>("code page 437"));
  for (uint8_t row = 0; row < 16; ++row) {
    ShortText<1> digit;
    digit.Append(kHexDigits[row]);
    WriteAt(40, static_cast<uint8_t>(9 + row), MakeAttr(8, 0), digit);
    for (uint8_t col = 0; col < 16; ++col) {
      ShortText<1> glyph;
      glyph.Append(static_cast<uint8_t>(row * 16 + col));
      WriteAt(static_cast<uint8_t>(42 + col * 2), static_cast<uint8_t>(9 + row), attr, glyph);
    }
  }
}

}  // namespace

void ProgramMain() {
  InitConsole();
  InitScreen();
  InitKeyInput();
  InitCursor();
  ClearScreen();
  HideCursor();

  WriteCentred(1, 15, 1, ShortText<60>(" textui demo: boxes, colours, code page 437 "));
  DrawBoxes();
  DrawColours();
  DrawGlyphs();
  WriteCentred(25, 0, 7, ShortText<30>(" Press any key "));
  GetKey();

  ClearArea(1, 1, 80, 25, 15, 0);
  NormalCursor();
}
