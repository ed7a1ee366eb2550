// The pick list: a framed, scrolling list of item texts with a highlight bar,
// tag marks, scroll indicators and a title, configured through PickSettings
// and reporting through PickResult.
#pragma once

#include <stdint.h>

#include "textui/keys.h"
#include "textui/short_text.h"

// Called after every key the list reads; may replace the key.
using KeyHookProc = void (*)(KeyCode& key, uint8_t current);

struct PickListSettings {
  uint8_t Column;
  uint8_t TopRow;
  bool ColumnIsLeft;
  uint8_t VisibleRows;
  uint8_t ItemWidth;
  bool AllowEscape;
  uint8_t BoxStyle;
  uint8_t BoxFore;
  uint8_t BoxBack;
  uint8_t ItemBack;
  uint8_t ItemFore;
  uint8_t BarFore;
  uint8_t BarBack;
  uint8_t LeftMarker;
  uint8_t RightMarker;
  uint8_t TagMarker;
  bool AllowTagging;
  KeySet SelectKeys;
  KeySet ToggleKeys;
  KeyHookProc KeyHook;
  ShortText<15> Title;
};

struct PickListResult {
  bool Tags[256];  // indexed 1..255
  KeyCode LastKey;
  uint8_t ChosenIndex;
};

extern PickListSettings PickSettings;
extern PickListResult PickResult;

void InitPickList();
// items: count ShortTexts of declared length item_length, back to back.
void RunPickList(const uint8_t* items, uint8_t item_length, uint8_t count);
