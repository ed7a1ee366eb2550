// The pick list: a framed, scrolling list of item texts with a highlight bar,
// tag marks, scroll indicators and a title, configured through PickSettings
// and reporting through PickResult.
//
// RunPickList reads Column, TopRow, ColumnIsLeft, VisibleRows, ItemWidth and
// Title once, when it starts; every other setting each time it is used, so a
// KeyHook may change colours, keys or flags for the rest of the run.
//
// Input outside the list's limits is made safe rather than trusted; nothing
// is ever written off the screen:
// - count 0, or a screen of fewer than 3 rows: the run draws nothing, reads
//   no key and ends at once with every Tags entry false, LastKey 0 and
//   ChosenIndex 0.
// - an item field wider than 74 columns (a window wider than the screen) is
//   cut to 74, so the window is at most 80 columns wide.
// - a window that would cross the left or right screen edge is moved just
//   far enough to lie on the screen.
// - a top row that leaves no room for an item row is raised to
//   ScreenRows - 2, which leaves one.
// - an item whose length byte exceeds item_length shows item_length
//   characters, so no text is read from beyond its own element.
// - a null KeyHook is taken as the do-nothing hook.
#pragma once

#include <stdint.h>

#include "common/short_text.h"
#include "textui/keys.h"

// Called after every key the list reads, with the index (1-based) of the
// highlighted item; may replace the key. Setting it to 0 makes the list
// ignore the key (unless 0 is a select key).
using KeyHookProc = void (*)(KeyCode& key, uint8_t current);

struct PickListSettings {
  uint8_t Column;       // 0: centred; else the left (ColumnIsLeft) or right frame column
  uint8_t TopRow;       // row of the top frame line; 0: row 7
  bool ColumnIsLeft;    //
  uint8_t VisibleRows;  // item rows shown at once; 0: 10
  uint8_t ItemWidth;    // width of the item text field; 0: longest item + 1
  bool AllowEscape;     // Esc and the right mouse button end the list
  uint8_t BoxStyle;     // frame style, as DrawBox takes it
  uint8_t BoxFore;      // frame, title and scroll indicators
  uint8_t BoxBack;      //
  uint8_t ItemBack;     // ordinary rows and the window's inside
  uint8_t ItemFore;     //
  uint8_t BarFore;      // the highlighted row
  uint8_t BarBack;      //
  uint8_t LeftMarker;   // first column of the highlighted row
  uint8_t RightMarker;  // last column of the highlighted row
  uint8_t TagMarker;    // second column of a tagged item's row
  bool AllowTagging;    // toggle keys tag, and a select key tags the highlighted item
  KeySet SelectKeys;    // keys that end the list
  KeySet ToggleKeys;    // keys that flip the highlighted item's tag
  KeyHookProc KeyHook;  //
  ShortText<15> Title;  // shown as "[ Title ]" on the top frame line when not empty
};

// Written together, once, when a run ends; 0 / false before the first run.
struct PickListResult {
  bool Tags[256];       // indexed 1..255: item i was tagged when the run ended
  KeyCode LastKey;      // the key that ended the run, as KeyHook left it
  uint8_t ChosenIndex;  // the item highlighted when the run ended
};

extern PickListSettings PickSettings;
extern PickListResult PickResult;

// Sets every setting but Title to its default; the colours depend on
// VideoSegment, so InitScreen must have run. Leaves PickResult alone.
void InitPickList();
// Shows the list and returns when a select key (or, with AllowEscape, Esc or
// the right mouse button) ends it. items: count ShortTexts of declared length
// item_length, back to back (stride item_length + 1); count 1..255.
void RunPickList(const uint8_t* items, uint8_t item_length, uint8_t count);
