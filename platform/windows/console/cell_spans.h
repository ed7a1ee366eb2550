// Which part of each row changed between two screens of console cells
// (attribute << 16 | UTF-16 unit): the console is written only there.
#pragma once

#include <cstdint>

namespace winpc {

struct Span {
  int first = 0, last = -1;  // columns, inclusive; last < first: unchanged
  bool Empty() const { return last < first; }
};

// The first and last column where `before` and `after` (one row of `cols`
// cells each) differ.
Span ChangedSpan(const uint32_t* before, const uint32_t* after, int cols);

}  // namespace winpc
