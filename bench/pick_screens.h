// The screens of the benchmarks: the programs' pick list as video memory.
#pragma once

#include <cstdint>

namespace bench {

constexpr int kRows = 25, kCols = 80;

// An 80x25 screen (attr << 8 | char words) with the list window: a
// single-line box at columns 26..53, rows 2..23 (1-based), grey on blue, 20
// item rows from item `top`, the white-on-red bar on item `bar`, and the
// scroll marks on the frame.
void DrawPickScreen(uint16_t* cells, int top, int bar);

}  // namespace bench
