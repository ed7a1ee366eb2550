// Process groups the program has started and that must not see it end
// cleanly: a command that takes the printer's bytes on its input would take
// the end of input that the program's death makes for a finished job (`lp`
// would submit half of one). On every death path of the tty session (a
// signal that ends the run, a hard stop), each group kept here is killed
// first; the kernel ends it before any of its code runs again, so it never
// reads that end of input.
#pragma once

#include <sys/types.h>

namespace vpc {

// From when the group's leader is started until it has been reaped. False
// when the table (a few groups) is full.
bool KeepChildGroup(pid_t group);
void ForgetChildGroup(pid_t group);

// SIGKILL to each group kept. Async-signal-safe.
void KillChildGroups();

}  // namespace vpc
