#include "platform/windows/console/console_screen.h"

#include <algorithm>

#include "platform/machine/cp437.h"
#include "platform/windows/console/cell_spans.h"
#include "platform/windows/console/wine.h"
#include "platform/windows/text/utf16.h"

namespace winpc {
namespace {

constexpr int kPcCols = 80;
constexpr uint32_t kNoticeAttr = 0x70;
// Wine's console host writes no colour change into grey on black (07h),
// the console's default, from another background: such cells would show in
// the colours before them, and a row ending in them is erased in those. A
// blank in white on black (0Fh) looks the same and is written right.
constexpr uint8_t kWineBlankAttr = 0x0F;

// Wine's console host in a terminal neither clears nor homes when a buffer
// of the program's own becomes active, and shows the terminal's own screen
// again only when asked: these pass through it to the terminal, once each.
// Windows itself, and wine's own console window, must never see them: the
// window would show them as text.
constexpr char kWineEnter[] = "\x1b[?1049h\x1b[H\x1b[2J";
constexpr char kWineLeave[] = "\x1b[?1049l";

// A console cell: the glyph as Unicode, the attribute byte as it is.
constexpr uint32_t Cell(uint32_t attr, wchar_t glyph) {
  return attr << 16 | static_cast<uint32_t>(glyph);
}
constexpr uint32_t kBlank = Cell(0x07, L' ');

void PassThrough(HANDLE console, std::string_view bytes) {
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) return;
  SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  DWORD written = 0;
  WriteConsoleA(console, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  SetConsoleMode(console, mode);
}

}  // namespace

bool ConsoleScreen::Open(std::string& why) {
  std::lock_guard<std::mutex> hold(lock_);
  original_ = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (original_ == INVALID_HANDLE_VALUE || original_ == nullptr ||
      !GetConsoleScreenBufferInfo(original_, &info)) {
    why = "standard output is not a console";
    return false;
  }
  GetConsoleMode(original_, &original_mode_);
  GetConsoleCursorInfo(original_, &original_cursor_);
  original_cursor_at_ = info.dwCursorPosition;
  rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  cols_ = info.srWindow.Right - info.srWindow.Left + 1;
  own_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (own_ == INVALID_HANDLE_VALUE) {
    why = "cannot make a console screen buffer";
    return false;
  }
  // The buffer is the window: nothing to scroll.
  SetConsoleScreenBufferSize(own_, COORD{static_cast<SHORT>(cols_), static_cast<SHORT>(rows_)});
  Size(rows_, cols_);
  // Cells only: no line wrap, no control characters acted on.
  SetConsoleMode(own_, 0);
  wine_ = RunningOnWine();
  pass_through_ = WineInATerminal();
  // Wine's own console window writes a new buffer's cells into the one it
  // was made from: what that showed is kept, to be put back at the end.
  if (wine_ && !pass_through_) Keep(info);
  if (pass_through_) PassThrough(original_, kWineEnter);
  SetConsoleActiveScreenBuffer(own_);
  open_ = true;
  return true;
}

void ConsoleScreen::Size(int rows, int cols) {
  // The window at the buffer's top left. A buffer larger than the window (it
  // was made smaller) is kept, so that the window may grow again, and
  // blanked: the frames go only where the window is.
  SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
  SetConsoleWindowInfo(own_, TRUE, &window);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(own_, &info)) {
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(own_, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(own_, 0x07, cells, COORD{0, 0}, &done);
  }
  rows_ = rows;
  cols_ = cols;
  // Whatever the buffer holds is written over at the next frame.
  shown_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), 0);
  next_.assign(shown_.size(), kBlank);
  row_.resize(static_cast<size_t>(cols_));
  cursor_visible_ = true;
  cursor_row_ = cursor_col_ = -1;
}

void ConsoleScreen::Keep(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  // The rows up to the cursor's and the window's last: what can be seen.
  const SHORT last = std::max(info.dwCursorPosition.Y, info.srWindow.Bottom);
  kept_area_ = SMALL_RECT{0, 0, static_cast<SHORT>(info.dwSize.X - 1), last};
  kept_.resize(static_cast<size_t>(info.dwSize.X) * static_cast<size_t>(last + 1));
  SMALL_RECT area = kept_area_;
  if (!ReadConsoleOutputW(original_, kept_.data(),
                          COORD{info.dwSize.X, static_cast<SHORT>(last + 1)}, COORD{0, 0}, &area)) {
    kept_.clear();
  }
}

void ConsoleScreen::FitWindow() {
  std::lock_guard<std::mutex> hold(lock_);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!open_ || !GetConsoleScreenBufferInfo(own_, &info)) return;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows < 1 || cols < 1) return;
  Size(rows, cols);
}

void ConsoleScreen::Show(const ScreenFrame& frame, bool redraw) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!open_) return;
  // The console's cells as they should be: the PC's screen at the top left,
  // blank around it, the notice on the last row.
  std::fill(next_.begin(), next_.end(), kBlank);
  const int rows = std::min(frame.rows, rows_);
  const int cols = std::min(kPcCols, cols_);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const uint16_t word = frame.cells[r * kPcCols + c];
      next_[static_cast<size_t>(r * cols_ + c)] =
          Cell(word >> 8, static_cast<wchar_t>(vpc::kCp437ToUnicode[word & 0xFF]));
    }
  }
  if (!frame.notice.empty()) {
    const std::wstring notice = Wide(frame.notice);
    uint32_t* last = next_.data() + (rows_ - 1) * cols_;
    for (int c = 0; c < cols_; ++c) {
      const auto at = static_cast<size_t>(c);
      last[c] = Cell(kNoticeAttr, at < notice.size() ? notice[at] : L' ');
    }
  }
  if (wine_) {
    for (uint32_t& cell : next_) {
      const auto glyph = static_cast<wchar_t>(cell & 0xFFFF);
      if ((cell >> 16) == 0x07 && (glyph == L' ' || glyph == 0 || glyph == 0xA0)) {
        cell = Cell(kWineBlankAttr, glyph);
      }
    }
  }
  for (int r = 0; r < rows_; ++r) {
    const uint32_t* before = shown_.data() + r * cols_;
    const uint32_t* after = next_.data() + r * cols_;
    const Span span = redraw ? Span{0, cols_ - 1} : ChangedSpan(before, after, cols_);
    if (!span.Empty()) WriteRow(r, span.first, span.last);
  }
  shown_.swap(next_);

  const bool visible = frame.cursor_visible && frame.cursor_row < rows_ && frame.cursor_col < cols_;
  if (visible && (redraw || frame.cursor_row != cursor_row_ || frame.cursor_col != cursor_col_)) {
    SetConsoleCursorPosition(
        own_, COORD{static_cast<SHORT>(frame.cursor_col), static_cast<SHORT>(frame.cursor_row)});
    cursor_row_ = frame.cursor_row;
    cursor_col_ = frame.cursor_col;
  }
  if (redraw || visible != cursor_visible_) {
    CONSOLE_CURSOR_INFO cursor{25, visible ? TRUE : FALSE};
    SetConsoleCursorInfo(own_, &cursor);
    cursor_visible_ = visible;
  }
}

void ConsoleScreen::WriteRow(int row, int first, int last) {
  const uint32_t* cells = next_.data() + row * cols_;
  const int width = last - first + 1;
  for (int c = 0; c < width; ++c) {
    const uint32_t cell = cells[first + c];
    row_[static_cast<size_t>(c)].Char.UnicodeChar = static_cast<WCHAR>(cell & 0xFFFF);
    row_[static_cast<size_t>(c)].Attributes = static_cast<WORD>(cell >> 16);
  }
  SMALL_RECT area{static_cast<SHORT>(first), static_cast<SHORT>(row), static_cast<SHORT>(last),
                  static_cast<SHORT>(row)};
  WriteConsoleOutputW(own_, row_.data(), COORD{static_cast<SHORT>(width), 1}, COORD{0, 0}, &area);
}

void ConsoleScreen::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!open_) return;
  open_ = false;
  SetConsoleActiveScreenBuffer(original_);
  SetConsoleMode(original_, original_mode_);
  SetConsoleCursorInfo(original_, &original_cursor_);
  CloseHandle(own_);
  own_ = INVALID_HANDLE_VALUE;
  if (!kept_.empty()) {
    SMALL_RECT area = kept_area_;
    WriteConsoleOutputW(original_, kept_.data(),
                        COORD{static_cast<SHORT>(area.Right - area.Left + 1),
                              static_cast<SHORT>(area.Bottom - area.Top + 1)},
                        COORD{0, 0}, &area);
    SetConsoleCursorPosition(original_, original_cursor_at_);
    kept_.clear();
  }
  if (pass_through_) {
    PassThrough(original_, kWineLeave);
    // Wine's console host counts what passed through as text on the row:
    // its cursor goes back to where the terminal's is again, else what
    // follows (a report, the prompt) would wrap early.
    SetConsoleCursorPosition(original_, original_cursor_at_);
  }
  // What follows the program starts at column 1 of a line of its own, not
  // after what a parent left unfinished there.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(original_, &info) && info.dwCursorPosition.X != 0) {
    DWORD written = 0;
    WriteConsoleW(original_, L"\r\n", 2, &written, nullptr);
  }
}

}  // namespace winpc
