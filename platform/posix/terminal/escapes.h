// The tty session's named escape sequences, one spelling each: what it
// sends to set the terminal up and give it back, beside the drawing ones it
// shares with the renderer (render/escapes.h).
#pragma once

#include <string_view>

#include "platform/posix/terminal/render/escapes.h"

namespace vpc::ansi {

// CAN: ends an escape sequence that was cut short (a frame a signal
// stopped halfway), so that what follows is read afresh.
inline constexpr std::string_view kCancel = "\x18";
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
