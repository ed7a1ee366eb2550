/*
 * Builds the escape sequences that move the cursor or change the pen, weighing alternatives by
 * length. Both entry points append to the caller's string and update the caller's TermState to
 * match, so a caller can price a way on copies and discard it. The two must stay in step, since
 * later choices start from that state.
 */
#include "platform/posix/terminal/render/terminal_state.h"

#include "platform/posix/terminal/render/ansi_writer.h"

namespace vpc::render {
namespace {

// Relative moves along a row are worth it this far; beyond, CHA is shorter.
constexpr int kMostReprinted = 8;
constexpr int kMostBackspaces = 3;

// From column `from` (-1 unknown) to `to` on row r.
std::string Horizontal(const PaintContext& ctx, int r, int from, int to, const TermState& st,
                       const Cell* shown) {
  std::string column;
  ansi::Append(column, ansi::Op::kColumn, to + 1);
  // Only an absolute column works from an unknown position.
  if (from < 0) return column;
  if (from == to) return std::string();
  Cheapest<std::string> best;
  best.Offer(std::move(column));
  if (to > from) {
    std::string s;
    ansi::Append(s, ansi::Op::kForward, to - from);
    best.Offer(std::move(s));
    // Reprint the cells between when they already show and the pen fits.
    if (shown != nullptr && st.pen_known && to - from <= kMostReprinted) {
      const Cell* t = ctx.TargetRow(r);
      std::string text;
      bool ok = true;
      for (int c = from; c < to && ok; ++c) {
        const Glyph& g = ctx.glyphs[Ch(t[c])];
        // Reprinting must leave the screen as it is and advance one column per cell, so one stale
        // cell, unsuitable pen or unsure glyph rules it out.
        ok = shown[c] == t[c] && Shows(st.pen, t[c], ctx.blink_shows) && !g.unsure;
        text.append(g.bytes, g.len);
      }
      if (ok) best.Offer(std::move(text));
    }
  } else {
    std::string s;
    ansi::Append(s, ansi::Op::kBack, from - to);
    best.Offer(std::move(s));
    // Three backspaces cost three bytes, less than a sequence with a count.
    if (from - to <= kMostBackspaces) {
      best.Offer(std::string(static_cast<size_t>(from - to), ansi::kBackspace));
    }
  }
  return std::move(best.Best());
}

}  // namespace

void SetPen(const PaintContext& ctx, Cell cell, TermState& st, std::string& out) {
  if (st.pen_known && Shows(st.pen, cell, ctx.blink_shows)) return;
  // A plain blank shows only its background (and blink where that is bright).
  const bool plain = IsPlainBlank(cell);
  // Attributes outside this mask don't affect how the cell looks, so a difference in them costs no
  // bytes.
  const uint8_t care =
      plain ? static_cast<uint8_t>(kUnderline | kReverse | (ctx.blink_shows ? kBlink : 0)) : 0x0F;
  const uint8_t flags = Flags(cell) & care;
  const uint8_t fg = plain ? kAny : Fg(cell);
  const uint8_t bg = Bg(cell);
  const ansi::Sgr reset = ansi::Sgr::Reset(flags, fg, bg);
  if (st.pen_known) {
    const ansi::Sgr change = ansi::Sgr::Change(st.pen, care, flags, fg, bg);
    if (change.size() <= reset.size()) {
      change.AppendTo(out);
      // Attributes left alone are still on in the terminal: moving from bold text to a plain blank
      // keeps bold in the recorded pen, as it does the old foreground.
      const uint8_t kept = Flags(st.pen) & static_cast<uint8_t>(~care);
      st.pen = MakeCell(0, fg == kAny ? Fg(st.pen) : fg, bg, kept | flags);
      return;
    }
  }
  reset.AppendTo(out);
  // A reset also drops the old foreground, so an unconstrained one is now the default.
  st.pen = MakeCell(0, fg == kAny ? kDefault : fg, bg, flags);
  st.pen_known = true;
}

void MoveCursor(const PaintContext& ctx, int r, int c, TermState& st, std::string& out,
                const Cell* shown) {
  if (st.row == r && st.col == c) return;
  Cheapest<std::string> best;
  std::string cup;
  ansi::AppendCursorTo(cup, r, c);
  // The absolute move is offered first because it needs no known position; it also wins ties.
  best.Offer(std::move(cup));
  if (st.row >= 0) {
    std::string v;
    if (r != st.row) {
      std::string vpa;
      ansi::Append(vpa, ansi::Op::kRow, r + 1);
      if (r < st.row) {
        ansi::Append(v, ansi::Op::kUp, st.row - r);
      } else {
        ansi::Append(v, ansi::Op::kDown, r - st.row);
      }
      if (vpa.size() < v.size()) v = vpa;
    }
    // The vertical part goes first, so any reprinted cells land on row r, which is the row that
    // shown describes.
    best.Offer(v + Horizontal(ctx, r, st.col, c, st, shown));
    // A carriage return makes the column known, so relative moves from column 0 become possible
    // even when it was -1.
    if (c < st.col || st.col < 0) {
      best.Offer(ansi::kCarriageReturn + v + Horizontal(ctx, r, 0, c, st, shown));
    }
  }
  out += best.Best();
  st.row = r;
  st.col = c;
}

}  // namespace vpc::render
