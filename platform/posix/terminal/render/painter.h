// Paints one frame over what the terminal shows: a clear, scrolls, then
// the cells that still differ row by row, then the cursor (at the top-left
// while hidden). The terminal's
// state and the cells it shows are tracked as the bytes are produced.
#pragma once

#include <cstddef>
#include <string>

#include "platform/posix/terminal/render/display_cell.h"
#include "platform/posix/terminal/render/scroll_finder.h"
#include "platform/posix/terminal/render/terminal_state.h"

namespace vpc::render {

class Painter {
 public:
  // shown: the cells the terminal shows, rows * cols, kept up to date.
  Painter(const PaintContext& ctx, Cell* shown, TermState& st, std::string& out)
      : ctx_(ctx), shown_(shown), st_(st), out_(out) {}

  void HideCursor();
  // Erases the screen with `blank`'s background.
  void Clear(Cell blank);
  // The cheapest of SU/SD, IND/RI and DL/IL, in margins where needed.
  void Scroll(const ScrollOp& op);
  // Sends every cell that differs from the target.
  void Diff();
  void ShowCursorAt(int r, int c);
  // The hidden cursor moved to the top-left corner: a terminal whose window
  // shrinks scrolls its screens to keep the cursor in view, and one resting
  // low would push the shell's text off the main screen.
  void RestCursor();

 private:
  void DiffRow(int r);
  void EraseOrPrint(int r, int c, int n);
  // The bytes of the cheapest move to (r, c) from the state st.
  size_t MoveCost(int r, int c, TermState st) const;
  void PrintRange(int r, int from, int to, TermState& st, std::string& out);
  void Put(int r, int c, TermState& st, std::string& out);
  Cell* ShownRow(int r) const { return shown_ + r * ctx_.cols; }

  const PaintContext& ctx_;
  Cell* shown_;
  TermState& st_;
  std::string& out_;
};

}  // namespace vpc::render
