// Which part of each row changed between two screens of video words: the
// console is written only there.
#pragma once

#include <cstdint>

namespace winpc {

struct Span {
  int first = 0, last = -1;  // columns, inclusive; last < first: unchanged
  bool Empty() const { return last < first; }
};

// The first and last column where `before` and `after` (one row of `cols`
// video words each) differ.
Span ChangedSpan(const uint16_t* before, const uint16_t* after, int cols);

}  // namespace winpc
