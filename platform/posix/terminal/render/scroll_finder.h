// Finds blocks of rows that a new frame shows moved up or down from where
// the terminal has them: the scrolls worth trying.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/posix/terminal/render/display_cell.h"

namespace vpc::render {

struct ScrollOp {
  int top = 0, bottom = 0;  // terminal rows, inclusive
  int shift = 0;            // > 0: contents move up by shift rows; < 0: down
  Cell fill = kUnknown;     // the blank wanted in the rows it opens, if any
  int score = 0;            // rows it brings into place
};

// Rows 0..rows-1 of `target` against `shown` (rows of `cols` cells): at most
// `most` blocks, best (most rows brought into place) first.
std::vector<ScrollOp> FindScrolls(const Cell* target, const Cell* shown, int cols, int rows,
                                  size_t most);

}  // namespace vpc::render
