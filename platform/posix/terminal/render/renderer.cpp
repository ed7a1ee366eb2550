#include "platform/posix/terminal/render/renderer.h"

#include <algorithm>

#include "platform/posix/terminal/render/display_cell.h"
#include "platform/posix/terminal/render/glyph_bytes.h"
#include "platform/posix/terminal/render/planner.h"

namespace vpc {

using render::Cell;

namespace {
constexpr int kPcCols = 80;
// However large the terminal says it is, only this much of it is kept: the
// PC screen (80 columns, 50 rows at most) is drawn top left, the notice on
// the last row kept; a terminal larger than this (none is) shows the notice
// on the last row kept, and nothing past its columns.
constexpr int kMostRows = 256;
constexpr int kMostCols = 512;
}  // namespace

Renderer::Renderer(TerminalTraits traits) : traits_(traits) { Resize(traits.rows, traits.cols); }

void Renderer::Invalidate() { valid_ = false; }

void Renderer::Resize(int rows, int cols) {
  traits_.rows = std::clamp(rows, 0, kMostRows);
  traits_.cols = std::clamp(cols, 0, kMostCols);
  shown_.assign(static_cast<size_t>(traits_.rows) * static_cast<size_t>(traits_.cols),
                render::kUnknown);
  valid_ = false;
}

int Renderer::BuildTarget(const Frame& frame) {
  const int rows = traits_.rows, cols = traits_.cols;
  // The PC screen in the top-left corner, the terminal's blanks around it.
  const int pc_rows = frame.cells != nullptr ? std::clamp(frame.rows, 0, rows) : 0;
  const int pc_cols = std::min(kPcCols, cols);
  target_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), render::kDefaultBlank);
  const render::AttributeTable& show =
      render::AttributeTable::For(frame.monochrome, frame.blink, traits_.colours <= 8);
  for (int r = 0; r < pc_rows; ++r) {
    const uint16_t* words = frame.cells + r * kPcCols;
    Cell* row = &target_[static_cast<size_t>(r * cols)];
    for (int c = 0; c < pc_cols; ++c) row[c] = show.Show(words[c]);
  }
  if (frame.notice.empty()) return pc_rows;
  Cell* row = &target_[static_cast<size_t>((rows - 1) * cols)];
  for (int c = 0; c < cols; ++c) {
    const auto ch = static_cast<uint8_t>(
        static_cast<size_t>(c) < frame.notice.size() ? frame.notice[static_cast<size_t>(c)] : ' ');
    row[c] = render::MakeCell(ch, render::kDefault, render::kDefault, render::kReverse);
  }
  return std::min(pc_rows, rows - 1);
}

std::string Renderer::Render(const Frame& frame) {
  const int rows = traits_.rows, cols = traits_.cols;
  if (rows == 0 || cols == 0) return std::string();
  const bool eight = traits_.colours <= 8;

  render::FrameGoal goal;
  goal.scroll_rows = BuildTarget(frame);
  goal.cursor = frame.cursor_visible && frame.cursor_row >= 0 && frame.cursor_col >= 0 &&
                frame.cursor_row < goal.scroll_rows && frame.cursor_col < std::min(kPcCols, cols);
  goal.cursor_row = frame.cursor_row;
  goal.cursor_col = frame.cursor_col;

  render::PaintContext ctx;
  ctx.rows = rows;
  ctx.cols = cols;
  ctx.blink_shows = eight;
  ctx.scroll_csi = !eight;
  ctx.bce = traits_.back_colour_erase;
  ctx.glyphs = render::Glyphs(traits_.utf8);
  ctx.target = target_.data();

  if (!valid_) {
    state_ = render::TermState{};
    std::fill(shown_.begin(), shown_.end(), render::kUnknown);
  }
  render::FramePaint painted = render::PlanFrame(ctx, goal, shown_, state_, valid_);
  shown_ = std::move(painted.shown);
  state_ = painted.state;
  valid_ = true;
  return std::move(painted.bytes);
}

}  // namespace vpc
