// What the screen says when the terminal cannot show all of the PC's
// screen: a line for the renderer's last row.
#pragma once

#include <string>

namespace vpc {

// The line for a terminal of term_rows x term_cols showing a PC screen of
// 80 x pc_rows; empty when it fits. The size needed comes first, so that a
// narrow terminal still shows it.
std::string TooSmallNotice(int pc_rows, int term_rows, int term_cols);

}  // namespace vpc
