#include "textui/draw.h"
#include "textui/pick_list.h"
#include "textui/pick_run.h"
#include "textui/video.h"

namespace {

constexpr uint8_t kSpace = 32;
constexpr uint8_t kUpArrow = 24;
constexpr uint8_t kDownArrow = 25;

ShortText<1> OneChar(uint8_t c) {
  ShortText<1> t;
  t.Append(c);
  return t;
}

// One indicator cell: the arrow when there are items beyond the page on that
// side, otherwise the frame's side drawn again.
void DrawIndicator(const PickRunState& run, uint8_t row, bool more, uint8_t arrow) {
  const PickListSettings& s = PickSettings;
  if (more)
    WriteAt(run.Right, row, MakeAttr(s.BoxFore, s.BoxBack), OneChar(arrow));
  else
    DrawVerticalLine(run.Right, row, row, s.BoxFore, s.BoxBack, s.BoxStyle);
}

}  // namespace

void DrawFrame(const PickRunState& run) {
  const PickListSettings& s = PickSettings;
  DrawBox(run.Left, run.Top, run.Right, run.Bottom, s.BoxFore, s.BoxBack, s.BoxStyle);
  if (!s.Title.Empty()) {
    ShortText<19> title("[ ");
    title.Append(s.Title);
    title.Append(" ]");
    // Centred on the screen row, not on the window.
    WriteCentred(run.Top, s.BoxFore, s.BoxBack, title);
  }
  ClearArea(run.Left + 1, run.Top + 1, run.Right - 1, run.Bottom - 1, s.ItemFore, s.ItemBack);
}

void DrawRow(const PickRunState& run, uint8_t index, bool highlighted) {
  const PickListSettings& s = PickSettings;
  ShortText<80> text;
  text.Append(highlighted ? s.LeftMarker : kSpace);
  text.Append(run.Tagged[index] ? s.TagMarker : kSpace);
  text.Append(kSpace);
  text.Append(PadText(GetItemText(run, index), run.Width, kSpace));
  text.Append(highlighted ? s.RightMarker : kSpace);
  TextAttr attr = highlighted ? MakeAttr(s.BarFore, s.BarBack) : MakeAttr(s.ItemFore, s.ItemBack);
  // The whole row in one write, so the bar spans the frame's inside.
  WriteAt(static_cast<uint8_t>(run.Left + 1), static_cast<uint8_t>(run.Top + 1 + index - run.First),
          attr, text);
}

void DrawScrollIndicators(const PickRunState& run) {
  if (!run.ScrollNeeded) return;
  // With one row both share a cell; the lower decision is the one left.
  DrawIndicator(run, static_cast<uint8_t>(run.Top + 1), run.First > 1, kUpArrow);
  DrawIndicator(run, static_cast<uint8_t>(run.Bottom - 1), run.First + run.Rows - 1 < run.Count,
                kDownArrow);
}

void DrawPage(const PickRunState& run) {
  for (int i = run.First; i <= run.First + run.Rows - 1; ++i)
    DrawRow(run, static_cast<uint8_t>(i), false);
  DrawRow(run, run.Current, true);
  DrawScrollIndicators(run);
}
