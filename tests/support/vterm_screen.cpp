/*
 * Runs bytes through libvterm and reads the resulting screen back as cells, text, cursor and
 * modes. Feed passes the same bytes along two paths: ScanModes notes the private modes in them,
 * and libvterm draws them. Cells and cursor are fetched from libvterm on request, while cursor
 * visibility, alternate screen and mouse mode are kept in members that OnTermProp updates. Answers
 * to queries and the bytes of keys leave through one libvterm output buffer, which TakeAnswers
 * empties.
 */
#include "tests/support/vterm_screen.h"

#include <algorithm>
#include <cstdlib>

namespace tests {
namespace {

// The lead byte carries the length and the top bits, then six bits go in each following byte.
// U+20AC takes the three-byte branch: 0xE2, 0x82, 0xAC.
void AppendUtf8(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// libvterm's mark on the cell right of a wide glyph.
constexpr uint32_t kRightHalf = 0xFFFFFFFF;

// A zero character is not enough to tell: an erased cell has none either, and RowText must turn
// that one into a space. The zero width separates the two.
bool RightHalf(const VTermScreenCell& cell) {
  return cell.chars[0] == kRightHalf || (cell.chars[0] == 0 && cell.width == 0);
}

// The default is tested first because libvterm flags it beside the colour's type, so a default
// colour could also pass as indexed or RGB. Red 255, green 128, blue 0 gives 0x1FF8000.
int ColourIndex(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int cols)
    : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer to this table, not a copy of it.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = &VtermScreen::OnTermProp;
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Without this libvterm has no second buffer and refuses the switch, so alt_screen_ would stay
  // false.
  vterm_screen_enable_altscreen(screen_, 1);
  // Comes after the callbacks are set, so the properties the reset announces reach this object.
  vterm_screen_reset(screen_, 1);
}

// screen_ belongs to vt_ and is freed with it.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

int VtermScreen::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = value->boolean;
      break;
    case VTERM_PROP_ALTSCREEN:
      self->alt_screen_ = value->boolean;
      break;
    case VTERM_PROP_MOUSE:
      self->mouse_mode_ = value->number;
      break;
    default:
      break;
  }
  // Accepts the property, also one not recorded here; on 0 libvterm would not store the new value.
  return 1;
}

void VtermScreen::Feed(std::string_view bytes) {
  ScanModes(bytes);
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string VtermScreen::TakeAnswers() {
  std::string out;
  char buf[256];
  // Reads until nothing is left: 600 waiting bytes come as 256, 256 and 88.
  for (size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

// The result holds waiting answers as well as the key's bytes, and the buffer is empty afterwards.
// To get the key's bytes alone, call TakeAnswers first.
std::string VtermScreen::KeyBytes(VTermKey key) {
  std::string pending = TakeAnswers();
  vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
  std::string bytes = TakeAnswers();
  // Answers not yet taken stay first in line: put them back in front.
  return pending + bytes;
}

void VtermScreen::Resize(int rows, int cols) {
  // RowText and ScreenText loop by these two, so they must follow libvterm's size.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

// CSI ? Pm h / l, followed through split writes.
void VtermScreen::ScanModes(std::string_view bytes) {
  for (char c : bytes) {
    // States: 0 outside a sequence, 1 after ESC, 2 after ESC [, 3 among the parameters. They live
    // in members, so "ESC[?10" in one write and "49h" in the next still give mode 1049. An ESC in
    // any state starts afresh at 1.
    switch (scan_state_) {
      case 0:
        if (c == '\x1b') scan_state_ = 1;
        break;
      case 1:
        scan_state_ = c == '[' ? 2 : (c == '\x1b' ? 1 : 0);
        break;
      case 2:
        if (c == '?') {
          scan_state_ = 3;
          scan_params_.clear();
        } else {
          scan_state_ = c == '\x1b' ? 1 : 0;
        }
        break;
      case 3:
        if ((c >= '0' && c <= '9') || c == ';') {
          scan_params_ += c;
          break;
        }
        if (c == 'h' || c == 'l') {
          size_t start = 0;
          // With "7;25" start goes 0, 2, 5 and the loop ends past size 4. The <= lets a trailing
          // ';' through as an empty parameter, which is skipped like any other.
          while (start <= scan_params_.size()) {
            size_t end = scan_params_.find(';', start);
            if (end == std::string::npos) end = scan_params_.size();
            if (end > start) {
              int mode = std::atoi(scan_params_.substr(start, end - start).c_str());
              modes_[mode] = c == 'h';
              if (c == 'h') ever_set_[mode] = true;
            }
            start = end + 1;
          }
        }
        scan_state_ = c == '\x1b' ? 1 : 0;
        break;
    }
  }
}

// A position outside the screen gives a default Cell, a blank in default colours; an erased cell
// keeps that blank but takes its own colours and attributes.
Cell VtermScreen::At(int row, int col) const {
  Cell out;
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return out;
  if (RightHalf(cell)) {
    out.glyph.clear();
    out.ch = 0;
  } else if (cell.chars[0] != 0) {
    out.ch = cell.chars[0];
    out.glyph.clear();
    // Both bounds are needed: a full cell has no terminating zero. Combining marks follow the base
    // character, so glyph may hold several code points while ch holds the first.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(out.glyph, cell.chars[i]);
    }
  }
  out.fg = ColourIndex(cell.fg, true);
  out.bg = ColourIndex(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse;
  out.blink = cell.attrs.blink;
  out.italic = cell.attrs.italic;
  return out;
}

std::string VtermScreen::RowText(int row) const {
  std::string s;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) break;
    // Adds nothing, so after a wide glyph a position in the text no longer equals the column.
    if (RightHalf(cell)) continue;
    if (cell.chars[0] == 0) {
      s += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(s, cell.chars[i]);
    }
  }
  return s;
}

std::string VtermScreen::ScreenText() const {
  std::string s;
  for (int row = 0; row < rows_; ++row) s += RowText(row) + "\n";
  return s;
}

bool VtermScreen::Contains(std::string_view text) const {
  // Rows are joined by '\n', so a text wrapped onto the next row is not found.
  return ScreenText().find(text) != std::string::npos;
}

int VtermScreen::CursorRow() const {
  int row, col;
  Cursor(row, col);
  return row;
}

int VtermScreen::CursorCol() const {
  int row, col;
  Cursor(row, col);
  return col;
}

void VtermScreen::Cursor(int& row, int& col) const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  row = pos.row;
  col = pos.col;
}

// Knows just what the fed bytes said: mode 25 reads false until a sequence names it, though the
// cursor starts out shown.
bool VtermScreen::ModeSet(int mode) const {
  auto it = modes_.find(mode);
  return it != modes_.end() && it->second;
}

bool VtermScreen::ModeEverSet(int mode) const { return ever_set_.count(mode) != 0; }

// After "ESC[?1049h" and "ESC[?25l" with nothing undone the result is {1049, -25}. A mode the
// bytes never named is not listed.
std::vector<int> VtermScreen::ModesLeftSet() const {
  // Modes a terminal starts with set: set is how they are given back.
  constexpr int kSetAtStart[] = {7, 25};  // autowrap, cursor shown
  std::vector<int> left;
  for (const auto& [mode, on] : modes_) {
    bool normal =
        std::find(std::begin(kSetAtStart), std::end(kSetAtStart), mode) != std::end(kSetAtStart);
    if (on && !normal && ever_set_.count(mode)) left.push_back(mode);
  }
  for (int mode : kSetAtStart) {
    auto it = modes_.find(mode);
    if (it != modes_.end() && !it->second) left.push_back(-mode);  // left reset
  }
  return left;
}

}  // namespace tests
