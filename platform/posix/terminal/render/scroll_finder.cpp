/*
 * Compares each target row with the shown rows above and below it to find blocks that a scroll
 * could put in place. Rows are hashed once, so trying every distance in both directions stays
 * cheap. Runs of matching rows become scroll regions, ranked by how many rows they correct.
 */
#include "platform/posix/terminal/render/scroll_finder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vpc::render {
namespace {

// A row's hash, to find rows that moved.
uint64_t RowHash(const Cell* row, int cols) {
  uint64_t h = 1469598103934665603ull;
  for (int c = 0; c < cols; ++c) h = (h ^ row[c]) * 1099511628211ull;
  return h;
}

}  // namespace

std::vector<ScrollOp> FindScrolls(const Cell* target, const Cell* shown, int cols, int rows,
                                  size_t most) {
  const size_t n = static_cast<size_t>(std::max(rows, 0));
  std::vector<uint64_t> ht(n), hs(n);
  for (int r = 0; r < rows; ++r) {
    ht[static_cast<size_t>(r)] = RowHash(target + r * cols, cols);
    hs[static_cast<size_t>(r)] = RowHash(shown + r * cols, cols);
  }
  const size_t row_bytes = sizeof(Cell) * static_cast<size_t>(cols);
  // Whether target row tr shows what row sr shows now.
  auto same = [&](int tr, int sr) {
    // Unequal hashes settle most pairs; equal ones may still collide, so the cells themselves
    // decide.
    return ht[static_cast<size_t>(tr)] == hs[static_cast<size_t>(sr)] &&
           std::memcmp(target + tr * cols, shown + sr * cols, row_bytes) == 0;
  };
  std::vector<ScrollOp> found;
  for (int k = 1; k < rows; ++k) {
    for (int dir = 1; dir >= -1; dir -= 2) {
      // Target rows i showing the shown row i + dir * k.
      const int lo = dir > 0 ? 0 : k, hi = dir > 0 ? rows - k : rows;
      for (int i = lo; i < hi;) {
        if (!same(i, i + dir * k)) {
          ++i;
          continue;
        }
        const int first = i;
        int score = 0;
        // Rows already right extend the run but score nothing; a run made only of these is
        // dropped.
        for (; i < hi && same(i, i + dir * k); ++i) score += !same(i, i);
        if (score == 0) continue;
        ScrollOp op;
        op.shift = dir * k;
        // The region covers source and destination rows: with k = 2, target rows 3..5 matching
        // shown rows 5..7 give 3..7, shift 2.
        op.top = dir > 0 ? first : first - k;
        op.bottom = dir > 0 ? i - 1 + k : i - 1;
        op.score = score;
        found.push_back(op);
      }
    }
  }
  // Ties keep search order: shorter shifts first, up before down.
  std::stable_sort(found.begin(), found.end(),
                   [](const ScrollOp& x, const ScrollOp& y) { return x.score > y.score; });
  if (found.size() > most) found.resize(most);
  return found;
}

}  // namespace vpc::render
