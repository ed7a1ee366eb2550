/*
 * Narrows the row from both ends; equal cells between two changed ones stay inside the span.
 */
#include "platform/windows/console/cell_spans.h"

namespace winpc {

Span ChangedSpan(const uint32_t* before, const uint32_t* after, int cols) {
  Span span;
  int first = 0;
  while (first < cols && before[first] == after[first]) ++first;
  if (first == cols) return span;
  // Needs no bound: it stops at `first` at the latest.
  int last = cols - 1;
  while (before[last] == after[last]) --last;
  span.first = first;
  span.last = last;
  return span;
}

}  // namespace winpc
