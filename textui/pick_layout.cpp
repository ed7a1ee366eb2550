#include "textui/cursor.h"
#include "textui/pick_list.h"
#include "textui/pick_run.h"

namespace {

constexpr int kScreenColumns = 80;
constexpr int kFrameAndMargins = 6;  // frame lines, marker columns, tag column, gap
constexpr int kMaxWidth = kScreenColumns - kFrameAndMargins;
constexpr int kDefaultRows = 10;
constexpr int kDefaultTop = 7;
constexpr int kMinScreenRows = 3;  // top line, one item row, bottom line
constexpr uint8_t kMaxItemText = 80;

}  // namespace

void ResetRun(PickRunState& run) {
  for (bool& tag : run.Tagged) tag = false;
  run.First = 1;
  run.Current = 1;
}

ShortText<80> GetItemText(const PickRunState& run, uint8_t index) {
  const uint8_t* element = run.Items + (run.ItemLength + 1u) * (index - 1u);
  uint8_t length = element[0];
  // A length byte past the declared length would read the next element.
  if (length > run.ItemLength) length = run.ItemLength;
  if (length > kMaxItemText) length = kMaxItemText;
  ShortText<80> text;
  for (uint8_t i = 0; i < length; ++i) text.Append(element[1 + i]);
  return text;
}

uint8_t LongestItem(const PickRunState& run) {
  uint8_t longest = 0;
  for (int i = 1; i <= run.Count; ++i) {
    uint8_t n = GetItemText(run, static_cast<uint8_t>(i)).Length();
    if (n > longest) longest = n;
  }
  return static_cast<uint8_t>(longest + 1);
}

bool ComputeLayout(PickRunState& run) {
  const PickListSettings& s = PickSettings;
  if (run.Count == 0 || ScreenRows < kMinScreenRows) return false;

  int width = s.ItemWidth != 0 ? s.ItemWidth : LongestItem(run);
  if (width > kMaxWidth) width = kMaxWidth;
  int w = width + kFrameAndMargins;

  int rows = s.VisibleRows != 0 ? s.VisibleRows : kDefaultRows;
  if (rows > run.Count) rows = run.Count;

  int left, right;
  if (s.Column == 0) {
    left = (kScreenColumns - w) / 2;
    right = left + w - 1;
  } else if (s.ColumnIsLeft) {
    left = s.Column;
    right = left + w - 1;
  } else {
    right = s.Column;
    left = right - (w - 1);
  }
  // Within the limits a window never needs this; outside them it is moved
  // back onto the screen instead of being written past its edges.
  if (left < 1) {
    left = 1;
    right = w;
  }
  if (right > kScreenColumns) {
    right = kScreenColumns;
    left = right - (w - 1);
  }

  int top = s.TopRow != 0 ? s.TopRow : kDefaultTop;
  if (top > ScreenRows - 2) top = ScreenRows - 2;  // keep one item row
  int bottom;
  if (top + rows + 1 > ScreenRows) {
    bottom = ScreenRows;
    rows = bottom - top - 1;
  } else {
    bottom = top + rows + 1;
  }

  run.Width = static_cast<uint8_t>(width);
  run.Rows = static_cast<uint8_t>(rows);
  run.Left = static_cast<uint8_t>(left);
  run.Right = static_cast<uint8_t>(right);
  run.Top = static_cast<uint8_t>(top);
  run.Bottom = static_cast<uint8_t>(bottom);
  run.ScrollNeeded = rows < run.Count;
  return true;
}
