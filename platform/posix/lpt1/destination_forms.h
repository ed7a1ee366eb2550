// The four destinations behind destination.h, one file each, opened once
// LPT1's text has passed the machine's checks (platform/machine/lpt1_forms.h),
// and the fault their sends share.
#pragma once

#include <string>

#include "platform/machine/lpt1_forms.h"  // SocketAddress
#include "platform/posix/lpt1/destination.h"

namespace vpc {

// Each opens as OpenDestination says; `title` names the CUPS job.
DestinationOpening OpenPathDestination(const std::string& path, PortWait& wait);
DestinationOpening OpenCupsDestination(const std::string& queue, const std::string& title,
                                       PortWait& wait);
DestinationOpening OpenSocketDestination(const SocketAddress& address, PortWait& wait);
DestinationOpening OpenCommandDestination(const std::string& command, PortWait& wait);

// A fault from an errno of a send: the DOS number, and the words (the
// timeout's own when nothing was taken for it); ECANCELED is a stop.
Fault SendFault(int err, const PortWait& wait);

}  // namespace vpc
