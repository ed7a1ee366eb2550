// Keys the tty turns into signals (Ctrl-C, Ctrl-\, Ctrl-Z as its modes
// say), for when they come as key reports of the keyboard protocol instead
// (CSI 99 ; 5 u): the tty sends no signal then, so the decoder reports the
// signal and the session raises it.
#pragma once

#include <termios.h>

#include "platform/posix/terminal/key_decoder.h"

namespace vpc {

// The keys that `modes` make signals of, by their code in a key report.
SignalKeys SignalKeysOf(const termios& modes);

}  // namespace vpc
