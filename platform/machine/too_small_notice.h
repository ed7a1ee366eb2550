// What the screen says when the terminal (the console window) cannot show
// all of the PC's screen: a line for the host's last row.
#pragma once

#include <string>

namespace vpc {

// The line for a screen of term_rows x term_cols showing a PC screen of
// 80 x pc_rows; empty when it fits. The size needed comes first, so that a
// narrow screen still shows it; `screen` is what the host calls its screen.
std::string TooSmallNotice(int pc_rows, int term_rows, int term_cols,
                           const char* screen = "terminal");

}  // namespace vpc
