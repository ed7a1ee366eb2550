#include "platform/posix/terminal/render/planner.h"

#include <cstddef>

#include "platform/posix/terminal/render/painter.h"
#include "platform/posix/terminal/render/scroll_finder.h"

namespace vpc::render {
namespace {

// Scrolls tried, one after another while each makes the frame shorter,
// and the candidates of each round.
constexpr int kScrollRounds = 3;
constexpr size_t kScrollCandidates = 3;

// What is done before the cells that still differ are sent.
struct Plan {
  bool clear = false;
  Cell clear_blank = kDefaultBlank;
  std::vector<ScrollOp> scrolls;
};

class FramePlanner {
 public:
  FramePlanner(const PaintContext& ctx, const FrameGoal& goal, const std::vector<Cell>& shown,
               const TermState& start)
      : ctx_(ctx), goal_(goal), shown_(shown), start_(start) {}

  // The clear and scrolls of a plan, from the terminal's state.
  FramePaint Prepare(const Plan& plan) const {
    FramePaint f{std::string(), start_, shown_};
    Painter p(ctx_, f.shown.data(), f.state, f.bytes);
    if (!goal_.cursor) p.HideCursor();
    if (plan.clear) p.Clear(plan.clear_blank);
    for (const ScrollOp& op : plan.scrolls) p.Scroll(op);
    return f;
  }

  // The whole frame by a plan.
  FramePaint Paint(const Plan& plan) const {
    FramePaint f = Prepare(plan);
    Painter p(ctx_, f.shown.data(), f.state, f.bytes);
    p.Diff();
    if (goal_.cursor) {
      p.ShowCursorAt(goal_.cursor_row, goal_.cursor_col);
    } else {
      p.RestCursor();
    }
    return f;
  }

 private:
  const PaintContext& ctx_;
  const FrameGoal& goal_;
  const std::vector<Cell>& shown_;
  const TermState& start_;
};

}  // namespace

FramePaint PlanFrame(const PaintContext& ctx, const FrameGoal& goal, const std::vector<Cell>& shown,
                     const TermState& start, bool known) {
  const FramePlanner planner(ctx, goal, shown, start);
  const size_t size = shown.size();
  const Cell* target = ctx.target;

  // A clear gives the most common blank for free.
  size_t changed = 0;
  for (size_t i = 0; i < size; ++i) changed += shown[i] != target[i];
  size_t blanks = 0;
  const Cell dominant = CommonBlank(target, size, ctx.bce, &blanks);
  const size_t ink = size - blanks;

  Cheapest<FramePaint> best;
  if (!known || ink < changed) {
    Plan clear;
    clear.clear = true;
    clear.clear_blank = dominant;
    best.Offer(planner.Paint(clear));
    if (dominant != kDefaultBlank) {
      clear.clear_blank = kDefaultBlank;
      best.Offer(planner.Paint(clear));
    }
  }
  if (!known) return std::move(best.Best());

  Plan plan;
  best.Offer(planner.Paint(plan));
  // Rows that moved together: try the best few scrolls, one after another
  // while each makes the frame shorter.
  for (int round = 0; round < kScrollRounds && changed > 0; ++round) {
    const FramePaint before = planner.Prepare(plan);
    std::vector<ScrollOp> candidates =
        FindScrolls(target, before.shown.data(), ctx.cols, goal.scroll_rows, kScrollCandidates);
    bool better = false;
    Plan best_plan;
    for (ScrollOp& op : candidates) {
      // Open the new rows with the blank they mostly want.
      const int k = op.shift > 0 ? op.shift : -op.shift;
      const int first = op.shift > 0 ? op.bottom - k + 1 : op.top;
      size_t n = 0;
      const Cell fill =
          CommonBlank(target + first * ctx.cols,
                      static_cast<size_t>(k) * static_cast<size_t>(ctx.cols), ctx.bce, &n);
      if (n > 0) op.fill = fill;
      Plan p = plan;
      p.scrolls.push_back(op);
      if (best.Offer(planner.Paint(p))) {
        better = true;
        best_plan = std::move(p);
      }
    }
    if (!better) break;
    plan = std::move(best_plan);
  }
  return std::move(best.Best());
}

}  // namespace vpc::render
