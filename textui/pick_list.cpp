/*
 * Runs a modal pick list: it lays the window out, draws it, then turns one key at a time into bar
 * movement, tagging or an ending. RunPickList keeps the run's state in a local PickRunState that
 * the handlers change and redraw from, while PickSettings supplies the options and PickResult
 * receives the outcome. InitPickList reads VideoSegment to choose colours, so that must be set
 * beforehand. Indexes count from 1, and the handlers keep Current within the page that starts at
 * First.
 */
#include "textui/pick_list.h"

#include "platform/bios_data.h"
#include "textui/pick_run.h"
#include "textui/video.h"

constinit PickListSettings PickSettings{};
constinit PickListResult PickResult{};

namespace {

void NoKeyHook(KeyCode&, uint8_t) {}

// The old row is redrawn without the bar before Current or First changes, because DrawRow derives
// the screen row from First.
void MoveUp(PickRunState& run) {
  DrawRow(run, run.Current, false);
  if (run.Current > 1)
    --run.Current;
  else if (!run.ScrollNeeded && run.Key != kMouseUp)
    run.Current = run.Count;  // wraps only in a list that fits, and not for the mouse
  if (run.Current < run.First) {
    --run.First;
    DrawPage(run);
  } else {
    DrawRow(run, run.Current, true);
  }
}

void MoveDown(PickRunState& run) {
  DrawRow(run, run.Current, false);
  if (run.Current < run.Count)
    ++run.Current;
  else if (!run.ScrollNeeded && run.Key != kMouseDown)
    run.Current = 1;
  if (run.Current > run.First + run.Rows - 1) {
    ++run.First;
    DrawPage(run);
  } else {
    DrawRow(run, run.Current, true);
  }
}

void GoFirst(PickRunState& run) {
  if (run.Current == 1) return;
  run.Current = 1;
  run.First = 1;
  DrawPage(run);
}

void GoLast(PickRunState& run) {
  if (run.Current == run.Count) return;
  run.Current = run.Count;
  // With 25 items and 10 rows First becomes 16; in a list that fits, Rows equals Count and First
  // stays 1.
  run.First = static_cast<uint8_t>(run.Count - run.Rows + 1);
  DrawPage(run);
}

// Without scrolling a page key just moves the bar to that end of the list.
void MoveBarTo(PickRunState& run, uint8_t index) {
  if (run.Current == index) return;
  DrawRow(run, run.Current, false);
  run.Current = index;
  DrawRow(run, index, true);
}

void PageUp(PickRunState& run) {
  if (!run.ScrollNeeded) return MoveBarTo(run, 1);
  if (run.Current > run.Rows) {
    run.Current = static_cast<uint8_t>(run.Current - run.Rows);
    run.First = run.First > run.Rows ? static_cast<uint8_t>(run.First - run.Rows) : 1;
  } else {
    run.Current = 1;
    run.First = 1;
  }
  DrawPage(run);
}

// With 25 items, 10 rows and the bar on 3, the first press gives Current 13 and First 11. The
// second gives Current 23, but a page from 21 would overrun, so First stops at 16. A third puts
// the bar on 25.
void PageDown(PickRunState& run) {
  if (!run.ScrollNeeded) return MoveBarTo(run, run.Count);
  uint8_t last_first = static_cast<uint8_t>(run.Count - run.Rows + 1);
  if (run.Current + run.Rows <= run.Count) {
    run.Current = static_cast<uint8_t>(run.Current + run.Rows);
    // Never page past the last item.
    run.First = run.First + 2 * run.Rows - 1 > run.Count
                    ? last_first
                    : static_cast<uint8_t>(run.First + run.Rows);
  } else {
    run.Current = run.Count;
    run.First = last_first;
  }
  DrawPage(run);
}

// Ends the run with Current still reported as chosen, so only LastKey tells an escape from a
// selection.
void Escape(PickRunState& run) {
  if (PickSettings.AllowEscape) run.Done = true;
}

struct KeyAction {
  KeyCode key;
  void (*act)(PickRunState&);
};

constexpr KeyAction kActions[] = {
    {kKeyEsc, Escape},    {kMouseRightButton, Escape}, {kKeyUp, MoveUp},    {kMouseUp, MoveUp},
    {kKeyDown, MoveDown}, {kMouseDown, MoveDown},      {kKeyHome, GoFirst}, {kKeyEnd, GoLast},
    {kKeyPgUp, PageUp},   {kKeyPgDn, PageDown},
};

KeyCode UpperCase(KeyCode k) { return k >= 'a' && k <= 'z' ? static_cast<KeyCode>(k - 32) : k; }

// Select keys are tested first and so override any other meaning of the same key. With tagging
// off, a toggle key falls through to the action table.
void HandleKey(PickRunState& run) {
  const PickListSettings& s = PickSettings;
  KeyCode key = run.Key;
  if (s.SelectKeys.Contains(key)) {
    run.Done = true;
    if (s.AllowTagging) run.Tagged[run.Current] = true;
    return;
  }
  if (key == 0) return;
  if (s.ToggleKeys.Contains(key) && s.AllowTagging) {
    run.Tagged[run.Current] = !run.Tagged[run.Current];
    DrawRow(run, run.Current, true);
    return;
  }
  key = UpperCase(key);
  for (const KeyAction& a : kActions) {
    if (a.key == key) return a.act(run);
  }
}

void EndRun(const PickRunState& run, KeyCode last_key, uint8_t chosen) {
  PickResult.LastKey = last_key;
  for (int i = 0; i < 256; ++i) PickResult.Tags[i] = run.Tagged[i];
  PickResult.ChosenIndex = chosen;
}

}  // namespace

// The list's colours are set here and nowhere else: the programs keep them
// (ARCHITECTURE.md, "Colours", says which file sets each colour).
void InitPickList() {
  PickListSettings& s = PickSettings;
  bool colour = VideoSegment == pc::kColourVideoSegment;
  s.Column = 0;
  s.TopRow = 0;
  s.ColumnIsLeft = true;
  s.VisibleRows = 0;
  s.ItemWidth = 0;
  s.AllowEscape = true;
  s.BoxStyle = 1;
  s.BoxFore = colour ? 7 : 15;
  s.BoxBack = colour ? 1 : 0;
  s.ItemBack = colour ? 1 : 0;
  s.ItemFore = 7;
  s.BarFore = 15;
  s.BarBack = colour ? 4 : 0;
  s.LeftMarker = 16;
  s.RightMarker = 17;
  s.TagMarker = 251;
  s.AllowTagging = true;
  s.SelectKeys = KeySet(kKeyEnter);
  s.ToggleKeys = KeySet(kKeySpace);
  s.KeyHook = NoKeyHook;
}

void RunPickList(const uint8_t* items, uint8_t item_length, uint8_t count) {
  PickRunState run;
  run.Items = items;
  run.ItemLength = item_length;
  run.Count = count;
  ResetRun(run);
  // Tags are already cleared here, so a failed layout reports key 0, index 0 and no tags.
  if (!ComputeLayout(run)) return EndRun(run, 0, 0);
  DrawFrame(run);
  DrawPage(run);
  run.Done = false;
  do {
    run.Key = GetKey();
    KeyHookProc hook = PickSettings.KeyHook;
    // The hook may replace the key, and the replacement is what gets handled and reported; 0 is
    // ignored unless it is a select key.
    if (hook != nullptr) hook(run.Key, run.Current);
    HandleKey(run);
  } while (!run.Done);
  EndRun(run, run.Key, run.Current);
}
