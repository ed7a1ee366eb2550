// What the screen's last row says from the start when LPT1 cannot take bytes
// as things stand, in one line with the fix: "no such device; p2200menu
// --ports lists printers", "permission denied; join group lp (sudo usermod
// -aG lp alice), then log in again", "no such queue; ...", "nothing
// listening; ..." (a socket on this machine).
//
// Made from how the opening went (which finds what is cheap to find: a
// missing device, a refused open, an unknown queue or host, no scheduler, a
// command not on PATH) and, for a socket on this machine, from the kernel's
// table of listeners. Nothing is made, emptied, connected to or sent: a
// connect and close is an empty job to some printers, so a printer on the
// network is not asked whether it listens, and that shows at the first send
// as before.
#pragma once

#include <string>

#include "platform/machine/host.h"  // Fault

namespace vpc {

// "" when nothing is known to be wrong. `program` names the program in the
// fix; `devices` is the devices' tree, `proc` the kernel's (the tests give
// their own).
std::string OpenNotice(const std::string& lpt1, const Fault& opened, const std::string& program,
                       const std::string& devices = "/dev", const std::string& proc = "/proc");

}  // namespace vpc
