/*
 * Paints one complete pick-list screen into a caller-owned array of kRows * kCols cells, using a
 * fixed label table and no state between calls. The background goes down first, then the frame,
 * then the title and scroll marks over the top and bottom edges, and last the item rows, so later
 * writes replace earlier ones.
 */
#include "bench/pick_screens.h"

#include <cstring>

namespace bench {
namespace {

constexpr const char* kLabels[] = {
    "Form Feed",        "Line Feed",       "Reset Printer",  "Cancel",          "10 cpi",
    "12 cpi",           "15 cpi",          "17 cpi",         "20 cpi",          "Proportional On",
    "Proportional Off", "Draft",           "NLQ Roman",      "NLQ Sans Serif",  "Bold On",
    "Bold Off",         "Italics On",      "Italics Off",    "Underline On",    "Underline Off",
    "Double Wide On",   "Double Wide Off", "Double High On", "Double High Off", "Superscript On",
    "Subscript On",     "Script Off",      "1/6\" Spacing",  "1/8\" Spacing",
};
constexpr int kItems = sizeof kLabels / sizeof kLabels[0];
constexpr int kLeft = 25, kRight = 52, kTop = 1, kBottom = 22;  // 0-based frame
// Rows strictly between the two edges: 22 - 1 - 1 = 20.
constexpr int kVisible = kBottom - kTop - 1;
constexpr uint8_t kScreen = 0x07, kWindow = 0x17, kBar = 0x4F;

void Put(uint16_t* cells, int row, int col, uint8_t attr, uint8_t ch) {
  cells[row * kCols + col] = static_cast<uint16_t>(attr << 8 | ch);
}

}  // namespace

void DrawPickScreen(uint16_t* cells, int top, int bar) {
  for (int i = 0; i < kRows * kCols; ++i) cells[i] = kScreen << 8 | ' ';
  for (int c = kLeft + 1; c < kRight; ++c) {
    Put(cells, kTop, c, kWindow, 0xC4);
    Put(cells, kBottom, c, kWindow, 0xC4);
  }
  Put(cells, kTop, kLeft, kWindow, 0xDA);
  Put(cells, kTop, kRight, kWindow, 0xBF);
  Put(cells, kBottom, kLeft, kWindow, 0xC0);
  Put(cells, kBottom, kRight, kWindow, 0xD9);
  const char* title = " P2200XE ";
  // Centres the title over the frame's full width: (25 + 52 + 1 - 9) / 2 = 34.
  const int title_col = (kLeft + kRight + 1 - static_cast<int>(std::strlen(title))) / 2;
  for (int i = 0; title[i] != 0; ++i) Put(cells, kTop, title_col + i, kWindow, title[i]);
  if (top > 0) Put(cells, kTop, kRight - 1, kWindow, 24);
  // With 29 labels the lower mark shows for top 0 to 8; at 9 the last label is on the page.
  if (top + kVisible < kItems) Put(cells, kBottom, kRight - 1, kWindow, 25);
  for (int i = 0; i < kVisible; ++i) {
    const int row = kTop + 1 + i, item = top + i;
    const uint8_t attr = item == bar ? kBar : kWindow;
    Put(cells, row, kLeft, kWindow, 0xB3);
    Put(cells, row, kRight, kWindow, 0xB3);
    // Only the upper end is checked, so top must be at least 0; rows past the last label stay
    // blank.
    const char* label = item < kItems ? kLabels[item] : "";
    const int len = static_cast<int>(std::strlen(label));
    for (int c = kLeft + 1; c < kRight; ++c) {
      // k is -1 in the first inner column, which leaves a one-cell margin that still takes the
      // bar's colour.
      const int k = c - (kLeft + 2);
      Put(cells, row, c, attr, k >= 0 && k < len ? label[k] : ' ');
    }
  }
}

}  // namespace bench
