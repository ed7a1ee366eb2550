// A tour of the text-screen library: the five box styles and a character
// style, a centred title, the 16 x 16 colour pairs and all 256 code-page-437
// glyphs. Waits for a key, then clears the screen and gives the cursor back.
// With DEMO_SCREEN=picklist it shows the pick list instead, and then what
// the list reported.
#include <stdlib.h>
#include <string.h>

#include "platform/program.h"
#include "textui/console.h"
#include "textui/cursor.h"
#include "textui/draw.h"
#include "textui/keys.h"
#include "textui/pick_list.h"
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

// The pick-list screen: the sixteen colour names in a scrolling list with
// the list's default colours and markers; after it ends, the key that ended
// it, the highlighted item and the tagged names.
constexpr const char* kColourNames[] = {"Black",     "Blue",          "Green",       "Cyan",
                                        "Red",       "Magenta",       "Brown",       "Light grey",
                                        "Dark grey", "Light blue",    "Light green", "Light cyan",
                                        "Light red", "Light magenta", "Yellow",      "White"};
constexpr int kColourCount = sizeof(kColourNames) / sizeof(kColourNames[0]);
ShortText<15> ColourLabels[kColourCount];

ShortText<3> Decimal(uint8_t v) {
  ShortText<3> t;
  if (v >= 100) t.Append(static_cast<uint8_t>('0' + v / 100));
  if (v >= 10) t.Append(static_cast<uint8_t>('0' + v / 10 % 10));
  t.Append(static_cast<uint8_t>('0' + v % 10));
  return t;
}

void ShowPickListResult() {
  const TextAttr attr = MakeAttr(7, 0);
  ShortText<60> ended("Ended by key ");
  ended.Append(Decimal(PickResult.LastKey));
  ended.Append(" on item ");
  ended.Append(Decimal(PickResult.ChosenIndex));
  ended.Append("; tagged:");
  WriteAt(3, 17, attr, ended);
  uint8_t row = 18;
  for (int i = 1; i <= kColourCount; ++i) {
    if (!PickResult.Tags[i]) continue;
    WriteAt(5, row++, attr, ColourLabels[i - 1]);
  }
  if (row == 18) WriteAt(5, row, attr, ShortText<8>("nothing"));
}

void PickListScreen() {
  InitPickList();
  for (int i = 0; i < kColourCount; ++i) ColourLabels[i] = kColourNames[i];
  PickSettings.TopRow = 3;
  PickSettings.Title = "Colours";
  WriteCentred(1, 15, 1, ShortText<60>(" textui demo: the pick list "));
  WriteCentred(
      25, 0, 7,
      ShortText<78>(" Up Down PgUp PgDn Home End: move  Space: tag  Enter: done  Esc: leave "));
  RunPickList(&ColourLabels[0].length, 15, kColourCount);
  ShowPickListResult();
  ClearArea(1, 25, 80, 25, 7, 0);
  WriteCentred(25, 0, 7, ShortText<30>(" Press any key "));
  GetKey();
}

bool PickListWanted() {
  const char* screen = getenv("DEMO_SCREEN");
  return screen != nullptr && strcmp(screen, "picklist") == 0;
}

}  // namespace

void ProgramMain() {
  InitConsole();
  InitScreen();
  InitKeyInput();
  InitCursor();
  ClearScreen();
  HideCursor();
  if (PickListWanted()) {
    PickListScreen();
    ClearArea(1, 1, 80, 25, 15, 0);
    NormalCursor();
    return;
  }

  WriteCentred(1, 15, 1, ShortText<60>(" textui demo: boxes, colours, code page 437 "));
  DrawBoxes();
  DrawColours();
  DrawGlyphs();
  WriteCentred(25, 0, 7, ShortText<30>(" Press any key "));
  GetKey();

  ClearArea(1, 1, 80, 25, 15, 0);
  NormalCursor();
}
