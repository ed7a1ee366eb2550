// The drawing escape sequences, one spelling each: what the renderer sends
// to draw a frame, and what the tty session's setup and restore share with it.
#pragma once

#include <string_view>

namespace vpc::ansi {

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
inline constexpr std::string_view kResetMargins = "\x1b[r";  // also homes the cursor
inline constexpr std::string_view kIndex =
    "\x1b"
    "D";  // down a row, scrolling at the margin
inline constexpr std::string_view kReverseIndex =
    "\x1b"
    "M";  // up a row, scrolling at the margin
inline constexpr std::string_view kResetPen = "\x1b[0m";

}  // namespace vpc::ansi
