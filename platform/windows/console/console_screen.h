// The PC's screen on a Windows console: a screen buffer of the program's
// own, made active at the start and given back at the end, written through
// the console's cell interface. Only the changed span of each changed row
// is written; the glyphs are code page 437's as Unicode, and the attribute
// byte passes as it is (the console's has the PC's layout; bit 7 is a bright
// background, as with blinking off).
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace winpc {

struct ScreenFrame {
  const uint16_t* cells = nullptr;  // rows * 80 video words: attr << 8 | char
  int rows = 25;
  bool cursor_visible = false;
  int cursor_row = 0, cursor_col = 0;
  // A line shown in reverse video on the console's last row (empty: none),
  // in UTF-8.
  std::string_view notice;
};

class ConsoleScreen {
 public:
  ConsoleScreen() = default;
  ~ConsoleScreen() { Close(); }
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  // Makes the program's own buffer the active one, the size of the window
  // found. False, with the reason, when standard output is no console.
  bool Open(std::string& why);
  // Brings the console to `frame`; `redraw`: every row is written.
  void Show(const ScreenFrame& frame, bool redraw);
  // The console window has changed size: it is put back at the buffer's
  // top left, and the next Show must draw it all.
  void FitWindow();
  // The console window, in cells.
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // The console as found: its buffer active again, with its cursor and
  // modes. Safe from another thread (the Ctrl handler's) and more than once.
  void Close();

 private:
  void WriteRow(int row, int first, int last);
  // The buffer and what is known of it, rows x cols.
  void Size(int rows, int cols);
  // The original buffer's cells, for wine's console window (console_screen.cpp).
  void Keep(const CONSOLE_SCREEN_BUFFER_INFO& info);

  std::mutex lock_;
  HANDLE original_ = INVALID_HANDLE_VALUE;
  HANDLE own_ = INVALID_HANDLE_VALUE;
  DWORD original_mode_ = 0;
  CONSOLE_CURSOR_INFO original_cursor_{};
  COORD original_cursor_at_{};
  std::vector<CHAR_INFO> kept_;  // the original buffer's cells, when they must be put back
  SMALL_RECT kept_area_{};
  bool wine_ = false;
  bool pass_through_ = false;  // wine in a terminal: the screen switch told it
  bool open_ = false;
  int rows_ = 25, cols_ = 80;
  // What the console shows, rows_ x cols_ cells: attribute << 16 | UTF-16.
  std::vector<uint32_t> shown_;
  std::vector<uint32_t> next_;
  std::vector<CHAR_INFO> row_;
  bool cursor_visible_ = true;
  int cursor_row_ = -1, cursor_col_ = -1;
};

}  // namespace winpc
