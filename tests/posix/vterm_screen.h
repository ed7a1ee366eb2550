// A real terminal emulator (libvterm) to read back what bytes sent to a
// terminal show: glyph, colours and attributes of each cell, and the cursor.
#pragma once

#include <vterm.h>

#include <string>

namespace vpc_test {

struct ShownCell {
  char32_t ch = ' ';     // an erased cell reads as a space
  int fg = -1, bg = -1;  // palette index, -1 for the terminal's default
  bool bold = false, underline = false, blink = false, reverse = false;
};

// Owns the libvterm instance; the screen layer belongs to that instance and is freed with it.
class VtermScreen {
 public:
  VtermScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer to the table rather than a copy.
    static const VTermScreenCallbacks kCallbacks = [] {
      VTermScreenCallbacks cb{};
      cb.settermprop = &VtermScreen::OnProp;
      return cb;
    }();
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    // Comes after the callbacks are set, so the properties that the reset reports already reach
    // OnProp.
    vterm_screen_reset(screen_, 1);
  }
  ~VtermScreen() { vterm_free(vt_); }
  // A copy would free vt_ twice, and the callbacks hold this object's address.
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // The position is zero-based and must lie on the screen. Of a glyph with combining marks only
  // the first code point is kept.
  ShownCell At(int row, int col) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    ShownCell out;
    if (cell.chars[0] != 0) out.ch = cell.chars[0];
    out.fg = Index(cell.fg, true);
    out.bg = Index(cell.bg, false);
    out.bold = cell.attrs.bold;
    out.underline = cell.attrs.underline != 0;
    out.blink = cell.attrs.blink;
    out.reverse = cell.attrs.reverse;
    return out;
  }

  // Columns run from `from` up to but not including `to`.
  std::u32string Row(int row, int from, int to) const {
    std::u32string s;
    for (int c = from; c < to; ++c) s += At(row, c).ch;
    return s;
  }

  void Cursor(int& row, int& col) const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    row = pos.row;
    col = pos.col;
  }
  bool CursorVisible() const { return cursor_visible_; }

 private:
  static int Index(const VTermColor& c, bool fg) {
    // The default flag is tested first, because a default colour also carries an ordinary colour
    // value. Direct RGB colours give -2.
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
  }
  static int OnProp(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<VtermScreen*>(user)->cursor_visible_ = val->boolean;
    // Nonzero tells libvterm that the property was accepted.
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true;
};

}  // namespace vpc_test
