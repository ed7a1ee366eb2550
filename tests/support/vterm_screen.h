// A real terminal emulator (libvterm) reading back bytes sent to a terminal:
// each cell's glyph, colours and attributes, the cursor, the terminal's
// modes, and the bytes the terminal sends for a key in its current modes.
#pragma once

#include <vterm.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tests {

// One cell as the terminal shows it. Colours are palette indexes (0-15 the
// ANSI colours, see ansi_colour.h), -1 the terminal's default; a direct
// colour reads as 0x1000000 | RGB, which no palette index equals.
struct Cell {
  // UTF-8; an erased cell reads " ", the right half of a wide glyph "".
  std::string glyph = " ";
  char32_t ch = U' ';  // its first code point; 0 for the right half
  int fg = -1, bg = -1;
  bool bold = false, underline = false, reverse = false, blink = false, italic = false;
};

class VtermScreen {
 public:
  VtermScreen(int rows = 25, int cols = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Shows the bytes. What the terminal answers (cursor reports and the
  // like) waits in TakeAnswers().
  void Feed(std::string_view bytes);
  std::string TakeAnswers();
  // The bytes this terminal sends for a key now (application cursor keys
  // when the program asked for them).
  std::string KeyBytes(VTermKey key);
  void Resize(int rows, int cols);

  Cell At(int row, int col) const;     // rows and columns from 0
  std::string RowText(int row) const;  // UTF-8, trailing blanks kept
  std::string ScreenText() const;      // all rows, each ended by '\n'
  bool Contains(std::string_view text) const;
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  int CursorRow() const;
  int CursorCol() const;
  void Cursor(int& row, int& col) const;
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreen() const { return alt_screen_; }
  int MouseMode() const { return mouse_mode_; }  // VTERM_PROP_MOUSE_*: 0 none

  // DEC private modes (CSI ? n h / l) in the bytes fed: the last state of
  // each, and whether it was ever set.
  bool ModeSet(int mode) const;
  bool ModeEverSet(int mode) const;
  // Modes not as a terminal starts: those set and left set, and (negated)
  // autowrap 7 or cursor 25 left reset.
  std::vector<int> ModesLeftSet() const;

 private:
  void ScanModes(std::string_view bytes);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);

  int rows_, cols_;
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int mouse_mode_ = 0;
  // The private-mode scanner: where a CSI ? sequence stands.
  int scan_state_ = 0;
  std::string scan_params_;
  std::map<int, bool> modes_;
  std::map<int, bool> ever_set_;
};

}  // namespace tests
