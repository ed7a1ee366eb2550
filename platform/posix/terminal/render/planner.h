// Chooses how to paint a frame: from a clear, or over what the terminal
// shows with none or some scrolls first, keeping the plan of fewest bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/terminal/render/display_cell.h"
#include "platform/posix/terminal/render/terminal_state.h"

namespace vpc::render {

// What the frame asks for beyond its cells.
struct FrameGoal {
  int scroll_rows = 0;  // rows that show the PC screen (and may scroll)
  bool cursor = false;  // shown at (cursor_row, cursor_col), else hidden
  int cursor_row = 0, cursor_col = 0;
};

// One frame painted: its bytes, and the state and cells they leave.
struct FramePaint {
  std::string bytes;
  TermState state;
  std::vector<Cell> shown;
};

// ctx.target: the frame's cells. shown and start: what the terminal shows
// and its state; known is false when its contents are unknown (shown then
// all kUnknown).
FramePaint PlanFrame(const PaintContext& ctx, const FrameGoal& goal, const std::vector<Cell>& shown,
                     const TermState& start, bool known);

}  // namespace vpc::render
