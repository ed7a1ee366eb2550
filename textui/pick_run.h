// The state of one pick-list run and the layout and drawing steps that act on
// it. Used by RunPickList; open to tests so that layout and drawing can be
// driven directly.
#pragma once

#include <stdint.h>

#include "common/short_text.h"
#include "textui/keys.h"

struct PickRunState {
  const uint8_t* Items;  // Count ShortTexts of declared length ItemLength, back to back
  uint8_t ItemLength;
  uint8_t Count;
  uint8_t Left, Top, Right, Bottom;  // frame columns and rows
  uint8_t Width;                     // item text field
  uint8_t Rows;                      // item rows on the page
  uint8_t First;                     // item on the first item row
  uint8_t Current;                   // highlighted item
  bool Tagged[256];                  // indexed 1..255
  bool Done;
  bool ScrollNeeded;  // Rows < Count
  KeyCode Key;        // the key read last
};

// All items untagged; the first item highlighted and on the first row.
void ResetRun(PickRunState& run);
// Item index (1-based), at most 80 characters of it.
ShortText<80> GetItemText(const PickRunState& run, uint8_t index);
// One more than the longest item text (at most 81).
uint8_t LongestItem(const PickRunState& run);
// Sets Width, Rows, Left, Top, Right, Bottom and ScrollNeeded from
// PickSettings and ScreenRows. Returns false, and sets nothing, when no
// window can be shown (Count 0, or fewer than 3 screen rows).
bool ComputeLayout(PickRunState& run);

// The frame, the title and the cleared inside.
void DrawFrame(const PickRunState& run);
// Item index's row, ordinary or highlighted; index must be on the page.
void DrawRow(const PickRunState& run, uint8_t index, bool highlighted);
// The up and down arrows (or the frame's side) in the right frame line.
void DrawScrollIndicators(const PickRunState& run);
// Every row of the page, the highlighted row and the scroll indicators.
void DrawPage(const PickRunState& run);
