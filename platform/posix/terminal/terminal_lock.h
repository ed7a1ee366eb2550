// One program of ours on a terminal at a time: two that both take it (say
// `p2200menu | kx1180menu`, both on /dev/tty) would each set and restore its
// modes and steal each other's keys, leaving it raw or one of them waiting
// for keys that never come.
//
// The terminal's own device node (/dev/pts/N, /dev/ttyN, also when it was
// reached as /dev/tty) is opened once more and held with an exclusive
// flock(2) lock for the rest of the run. The lock belongs to that open
// file, which no command inherits, and the kernel drops it however the
// program ends, so a program that died leaves nothing behind. A terminal
// whose node cannot be found or opened is used without the lock.
#pragma once

#include <string>

namespace vpc {

// Takes the lock for the terminal open on `fd`. False, with the reason in
// plain words, when another program holds it.
bool LockTerminal(int fd, std::string& why);

}  // namespace vpc
