// The spelling of every escape the renderer sends: named sequences, CSI
// operations with a count, cursor position, scroll margins and SGR, one
// spelling each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/terminal/render/display_cell.h"
#include "platform/posix/terminal/render/escapes.h"

namespace vpc::ansi {

// Beside the named sequences of render/escapes.h, in the same namespace.
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kBackspace = '\b';

// CSI operations that take a count, by their final byte.
enum class Op : char {
  kUp = 'A',
  kDown = 'B',
  kForward = 'C',
  kBack = 'D',
  kColumn = 'G',  // to column n (1-based)
  kRow = 'd',     // to row n (1-based)
  kScrollUp = 'S',
  kScrollDown = 'T',
  kInsertLines = 'L',
  kDeleteLines = 'M',
  kEraseChars = 'X',
};

// CSI n <op>, with n left out when it is the default 1.
void Append(std::string& out, Op op, int n);
// CUP to (row, col), 0-based; home is CSI H, and row 1 is spelt out before a column.
void AppendCursorTo(std::string& out, int row, int col);
// DECSTBM: the scroll region from row top to bottom, 0-based and inclusive.
void AppendMargins(std::string& out, int top, int bottom);

// One SGR sequence, kept in place: it is built for every pen change.
class Sgr {
 public:
  size_t size() const { return len_; }
  void AppendTo(std::string& out) const { out.append(text_, len_); }

  // The pen set afresh: a reset, then the attributes in `flags`, the
  // foreground (none for kAny or kDefault) and the background (none for kDefault).
  static Sgr Reset(uint8_t flags, uint8_t fg, uint8_t bg);
  // From `pen` to the wanted pen, what differs only: the attributes among
  // `care`, the foreground (unless kAny) and the background.
  static Sgr Change(render::Cell pen, uint8_t care, uint8_t flags, uint8_t fg, uint8_t bg);

 private:
  Sgr();
  void Add(int code);
  void End();
  char text_[40];
  uint8_t len_ = 0;
  uint8_t params_ = 0;
};

}  // namespace vpc::ansi
