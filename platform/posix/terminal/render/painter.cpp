#include "platform/posix/terminal/render/painter.h"

#include <algorithm>
#include <cstring>

#include "platform/posix/terminal/render/ansi_writer.h"

namespace vpc::render {
namespace {

// A run of equal blanks this long is worth trying ECH on.
constexpr int kShortestErase = 3;
// How far a blank looks ahead for the text whose pen it may share.
constexpr int kPenLookahead = 8;

// A way to scroll starts in the margins it needs and leaves them reset,
// which homes the cursor.
Candidate StartScroll(const TermState& st, const ScrollOp& op, bool margins) {
  Candidate way{std::string(), st};
  if (margins) {
    ansi::AppendMargins(way.bytes, op.top, op.bottom);
    way.state.row = way.state.col = 0;
  }
  return way;
}

void EndScroll(Candidate& way, bool margins) {
  if (!margins) return;
  way.bytes += ansi::kResetMargins;
  way.state.row = way.state.col = 0;
}

}  // namespace

void Painter::HideCursor() {
  if (st_.cursor_shown == 0) return;
  out_ += ansi::kHideCursor;
  st_.cursor_shown = 0;
}

void Painter::ShowCursorAt(int r, int c) {
  MoveCursor(ctx_, r, c, st_, out_, ShownRow(r));
  if (st_.cursor_shown == 1) return;
  out_ += ansi::kShowCursor;
  st_.cursor_shown = 1;
}

void Painter::RestCursor() { MoveCursor(ctx_, 0, 0, st_, out_, ShownRow(0)); }

void Painter::Clear(Cell blank) {
  SetPen(ctx_, blank, st_, out_);
  out_ += ansi::kClearScreen;
  std::fill(shown_, shown_ + ctx_.rows * ctx_.cols,
            ErasedCell(st_.pen, ctx_.blink_shows, ctx_.bce));
}

void Painter::Scroll(const ScrollOp& op) {
  if (!ctx_.bce) {
    SetPen(ctx_, kDefaultBlank, st_, out_);  // the same on terminals that do erase in colour
  } else if (op.fill != kUnknown) {
    SetPen(ctx_, op.fill, st_, out_);
  }
  const bool up = op.shift > 0;
  const int k = up ? op.shift : -op.shift;
  const bool whole = op.top == 0 && op.bottom == ctx_.rows - 1;
  Cheapest<Candidate> best;
  // SU / SD.
  if (ctx_.scroll_csi) {
    Candidate way = StartScroll(st_, op, !whole);
    ansi::Append(way.bytes, up ? ansi::Op::kScrollUp : ansi::Op::kScrollDown, k);
    EndScroll(way, !whole);
    best.Offer(std::move(way));
  }
  // IND / RI at the region's edge.
  {
    Candidate way = StartScroll(st_, op, !whole);
    MoveCursor(ctx_, up ? op.bottom : op.top, std::max(way.state.col, 0), way.state, way.bytes,
               nullptr);
    for (int i = 0; i < k; ++i) way.bytes += up ? ansi::kIndex : ansi::kReverseIndex;
    EndScroll(way, !whole);
    best.Offer(std::move(way));
  }
  // DL / IL at the region's top; no margins needed down to the last row.
  {
    const bool margins = op.bottom != ctx_.rows - 1;
    Candidate way = StartScroll(st_, op, margins);
    MoveCursor(ctx_, op.top, 0, way.state, way.bytes, nullptr);
    ansi::Append(way.bytes, up ? ansi::Op::kDeleteLines : ansi::Op::kInsertLines, k);
    way.state.col = -1;  // terminals differ on the column after these
    EndScroll(way, margins);
    best.Offer(std::move(way));
  }
  out_ += best.Best().bytes;
  st_.row = best.Best().state.row;
  st_.col = best.Best().state.col;

  // The rows move; those opened show what the erase leaves.
  const int cols = ctx_.cols;
  const Cell fill = st_.pen_known ? ErasedCell(st_.pen, ctx_.blink_shows, ctx_.bce) : kUnknown;
  Cell* top = ShownRow(op.top);
  const int moved = op.bottom - op.top + 1 - k;
  const size_t moved_bytes = sizeof(Cell) * static_cast<size_t>(moved * cols);
  if (up) {
    std::memmove(top, top + k * cols, moved_bytes);
    std::fill(top + moved * cols, top + (moved + k) * cols, fill);
  } else {
    std::memmove(top + k * cols, top, moved_bytes);
    std::fill(top, top + k * cols, fill);
  }
}

void Painter::Diff() {
  for (int r = 0; r < ctx_.rows; ++r) DiffRow(r);
}

void Painter::DiffRow(int r) {
  const int cols = ctx_.cols;
  const Cell* t = ctx_.TargetRow(r);
  Cell* m = ShownRow(r);
  // The row's tail of one erasable blank, which EL can produce.
  int tail = cols;
  if (Erasable(t[cols - 1], ctx_.bce)) {
    tail = cols - 1;
    while (tail > 0 && t[tail - 1] == t[cols - 1]) --tail;
  }
  int c = 0;
  while (true) {
    while (c < cols && m[c] == t[c]) ++c;
    if (c == cols) return;
    if (c >= tail) {
      // Erase to the line end, or print what changed if that is less. Both
      // leave the row as the target has it.
      Cheapest<Candidate> best;
      Candidate erase{std::string(), st_};
      MoveCursor(ctx_, r, c, erase.state, erase.bytes, m);
      SetPen(ctx_, t[c], erase.state, erase.bytes);
      erase.bytes += ansi::kEraseToLineEnd;
      best.Offer(std::move(erase));
      Candidate print{std::string(), st_};
      PrintRange(r, c, cols, print.state, print.bytes);
      best.Offer(std::move(print));
      out_ += best.Best().bytes;
      st_ = best.Best().state;
      return;
    }
    if (Erasable(t[c], ctx_.bce)) {
      int n = 1;
      while (c + n < cols && t[c + n] == t[c]) ++n;
      if (n >= kShortestErase) {
        EraseOrPrint(r, c, n);
        c += n;
        continue;
      }
    }
    Put(r, c, st_, out_);
    ++c;
  }
}

// A run of n equal blanks from c: ECH, or print the changed ones,
// whichever costs less counting the move to the next change. Both leave the
// run as the target has it.
void Painter::EraseOrPrint(int r, int c, int n) {
  const int cols = ctx_.cols;
  const Cell* t = ctx_.TargetRow(r);
  Cell* m = ShownRow(r);
  int next = c + n;
  while (next < cols && m[next] == t[next]) ++next;

  Candidate erase{std::string(), st_};
  MoveCursor(ctx_, r, c, erase.state, erase.bytes, m);
  SetPen(ctx_, t[c], erase.state, erase.bytes);
  ansi::Append(erase.bytes, ansi::Op::kEraseChars, n);

  Candidate print{std::string(), st_};
  PrintRange(r, c, c + n, print.state, print.bytes);

  // Counting the move on to the next change, from where each way leaves the cursor.
  const size_t erase_extra = next < cols ? MoveCost(r, next, erase.state) : 0;
  const size_t print_extra = next < cols ? MoveCost(r, next, print.state) : 0;
  Cheapest<Candidate> best;
  best.Offer(std::move(print), print_extra);
  best.Offer(std::move(erase), erase_extra);
  out_ += best.Best().bytes;
  st_ = best.Best().state;
}

size_t Painter::MoveCost(int r, int c, TermState st) const {
  std::string move;
  MoveCursor(ctx_, r, c, st, move, ShownRow(r));
  return move.size();
}

void Painter::PrintRange(int r, int from, int to, TermState& st, std::string& out) {
  const Cell* t = ctx_.TargetRow(r);
  const Cell* m = ShownRow(r);
  for (int c = from; c < to; ++c) {
    if (m[c] != t[c]) Put(r, c, st, out);
  }
}

// Writes the target cell (r, c): move, pen, glyph.
void Painter::Put(int r, int c, TermState& st, std::string& out) {
  const Cell* t = ctx_.TargetRow(r);
  Cell* m = ShownRow(r);
  const Cell cell = t[c];
  MoveCursor(ctx_, r, c, st, out, m);
  if (IsPlainBlank(cell) && !(st.pen_known && Shows(st.pen, cell, ctx_.blink_shows))) {
    // A blank before text: its pen may as well be the text's, if that
    // costs no more than setting the two apart.
    int next = c + 1;
    while (next < ctx_.cols && next < c + kPenLookahead && t[next] == cell && m[next] != cell) {
      ++next;
    }
    if (next < ctx_.cols && m[next] != t[next] && !IsPlainBlank(t[next]) &&
        Shows(t[next], cell, ctx_.blink_shows)) {
      TermState apart = st, joint = st;
      std::string a, j;
      SetPen(ctx_, cell, apart, a);
      SetPen(ctx_, t[next], apart, a);
      SetPen(ctx_, t[next], joint, j);
      if (j.size() <= a.size()) {
        out += j;
        st = joint;
      }
    }
  }
  SetPen(ctx_, cell, st, out);
  const Glyph& g = ctx_.glyphs[Ch(cell)];
  out.append(g.bytes, g.len);
  m[c] = cell;
  // After the last column the cursor waits to wrap: its column is unsure.
  st.col = c + 1 < ctx_.cols && !g.unsure ? c + 1 : -1;
}

}  // namespace vpc::render
