// What the terminal was last told (cursor, pen, cursor visibility), and the
// fewest bytes that move its cursor or change its pen.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/posix/terminal/render/display_cell.h"
#include "platform/posix/terminal/render/glyph_bytes.h"

namespace vpc::render {

// The cursor (-1 where unknown), the SGR pen (a display cell without its
// character) and the cursor's visibility (-1 unknown).
struct TermState {
  int row = -1, col = -1;
  Cell pen = 0;
  bool pen_known = false;
  int cursor_shown = -1;
};

// The terminal and the frame being painted.
struct PaintContext {
  int rows = 0, cols = 0;
  bool blink_shows = false;  // blink is a bright background (8 colours)
  bool scroll_csi = true;    // SU/SD are understood (not on the Linux console)
  bool bce = true;           // erase fills with the SGR background
  const Glyph* glyphs = nullptr;
  const Cell* target = nullptr;  // the frame's display cells, rows * cols
  const Cell* TargetRow(int r) const { return target + r * cols; }
};

// One way to bring the terminal somewhere: its bytes and the state they leave.
struct Candidate {
  std::string bytes;
  TermState state;
};

inline const std::string& BytesOf(const std::string& bytes) { return bytes; }
template <class Way>
const std::string& BytesOf(const Way& way) {
  return way.bytes;
}

// Of the ways offered (bytes alone, or bytes with what they leave), keeps
// the one that costs fewest bytes; on a tie, the one offered first.
template <class Way>
class Cheapest {
 public:
  // `extra`: bytes the way leaves to be sent after it, if they differ by way.
  bool Offer(Way&& way, size_t extra = 0) {
    const size_t cost = BytesOf(way).size() + extra;
    if (have_ && cost >= cost_) return false;
    best_ = std::move(way);
    cost_ = cost;
    have_ = true;
    return true;
  }
  Way& Best() { return best_; }

 private:
  Way best_{};
  size_t cost_ = 0;
  bool have_ = false;
};

// The SGR that makes the pen show `cell`: the changes only, or a reset and
// the whole pen, whichever is shorter; nothing when it shows already.
void SetPen(const PaintContext& ctx, Cell cell, TermState& st, std::string& out);

// The cheapest way from the cursor to (r, c): CUP, CR, relative moves,
// CHA/VPA, or printing again the cells in between when they show as the pen
// would draw them (shown: the cells row r shows, or null).
void MoveCursor(const PaintContext& ctx, int r, int c, TermState& st, std::string& out,
                const Cell* shown);

}  // namespace vpc::render
