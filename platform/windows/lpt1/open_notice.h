// What the screen's last row says from the start when LPT1 cannot take bytes
// as things stand on Windows: the opening's words, with the fix ("no such
// printer, or no print spooler; p2200menu --ports lists printers"), or, for
// a socket on this machine, that nothing listens there. Made from how the
// opening went and Windows' table of listeners: nothing is made, emptied,
// connected to or sent for it.
#pragma once

#include <string>

#include "platform/machine/host.h"  // Fault

namespace winpc {

// "" when nothing is known to be wrong. `program` names the program in the
// fix.
std::string OpenNotice(const std::string& lpt1, const vpc::Fault& opened,
                       const std::string& program);

}  // namespace winpc
