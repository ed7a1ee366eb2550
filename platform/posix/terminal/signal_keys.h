// Keys the tty turns into signals (Ctrl-C, Ctrl-\, Ctrl-Z as its modes
// say), when they come as key reports of the keyboard protocol instead
// (CSI 99 ; 5 u): the tty sends no signal then, so the session raises it.
#pragma once

#include <termios.h>

#include <string>

namespace vpc {

// Takes such reports out of `bytes` (whole ones; one split across reads is
// left for the key decoder) and returns the signals they stand for, in
// order; empty when there are none.
std::string TakeSignalKeys(std::string& bytes, const termios& modes);

}  // namespace vpc
