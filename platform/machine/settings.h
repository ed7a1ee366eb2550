// The virtual PC's settings, read from environment variables at start-up.
// The programs themselves take none; these only choose the PC they run on.
//
//   VPC_ADAPTER    vga (default), ega, cga or mono: the display adapter. mono
//                  is chosen by itself when the terminal shows no colour
//                  (terminfo colors below 8, or NO_COLOR set).
//   VPC_ROWS       25 (default), 43 or 50 text rows. An EGA shows 25 or 43, a
//                  VGA all three; CGA and mono only 25: other pairs are
//                  refused as a bad value is.
//   VPC_MOUSE      on (default) or off. Even when on, the mouse is there only
//                  if the terminal reports one (terminfo kmous).
//   VPC_ESC_DELAY  milliseconds: how long a lone Esc waits for the rest of a
//                  key sequence (default and limit in terminal/esc_delay.h).
//   VPC_BLINK      on (default) or off: attribute bit 7 blinks, or gives a
//                  bright background.
//   VPC_LPT1_TIMEOUT  seconds, 0 to 86400 (default 30): a printer that takes
//                  no byte for this long is not ready (DOS error 152); 0
//                  waits for ever.
//   VPC_TRACE      a file: what the terminal sends is recorded there, with
//                  times and what the decoder made of it (the POSIX host's
//                  terminal/input_trace.h). Unset: nothing
//                  is recorded.
#pragma once

#include <functional>
#include <string>

#include "platform/machine/adapter.h"
#include "platform/machine/esc_delay.h"
#include "platform/machine/notice_text.h"

namespace vpc {

struct Settings {
  Adapter adapter = Adapter::kVga;
  bool adapter_chosen = false;  // VPC_ADAPTER was given
  int rows = 25;
  bool mouse = true;
  int esc_delay_ms = kEscDelayDefaultMs;
  bool blink = true;
  int lpt1_timeout_s = 30;
  std::string trace_path;  // empty: no trace
};

// Looks a variable up; nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// Reads the VPC_* variables (unset or empty ones keep their defaults). On a
// value it does not know, returns false and says why in `error`, the value
// shown as NoticeText shows it in `form`, the host's.
bool ReadSettings(const Environment& env, TextForm form, Settings& settings, std::string& error);

// Without VPC_ADAPTER, a terminal that shows no colour (or NO_COLOR set)
// gets the monochrome adapter.
void FitAdapterToTerminal(Settings& settings, int terminal_colours, bool no_color);

// Whether the adapter (given, or chosen for the terminal) can show the
// rows: 25 on CGA and mono, 25 or 43 on EGA, any on VGA. When not, says
// why in `error`.
bool CheckRowsFitAdapter(const Settings& settings, std::string& error);

const char* AdapterName(Adapter adapter);

}  // namespace vpc
