// The terminal's named escape sequences, one spelling each: what the
// renderer sends to draw and what the tty session sends to set the terminal
// up and give it back.
#pragma once

#include <string_view>

namespace vpc::ansi {

// CAN: ends an escape sequence that was cut short (a frame a signal
// stopped halfway), so that what follows is read afresh.
inline constexpr std::string_view kCancel = "\x18";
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
inline constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
inline constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
// Mouse reporting: buttons (1000), any motion (1003), SGR encoding (1006).
// Off, any motion goes first, so the flood of reports stops soonest.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1003l\x1b[?1006l\x1b[?1000l";
// Primary device attributes: every terminal answers, with CSI ? ... c (a
// device status request, CSI 5 n, goes unanswered in some, st's among them).
inline constexpr std::string_view kStatusRequest = "\x1b[c";
// The progressive keyboard protocol: the query (answered with CSI ? FLAGS u
// before the attributes, by a terminal that speaks it), the "disambiguate"
// level pushed (Esc then arrives as CSI 27 u, Ctrl-C as CSI 99 ; 5 u), and
// the pop that gives back what was there before.
inline constexpr std::string_view kKeyboardQuery = "\x1b[?u";
inline constexpr std::string_view kKeyboardPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardPop = "\x1b[<u";

}  // namespace vpc::ansi
