// The four destinations behind destination.h, one file each, how LPT1's text
// is taken apart into them, and the fault their sends share.
#pragma once

#include <string>

#include "platform/posix/lpt1/destination.h"

namespace vpc {

enum class DestinationForm { kPath, kCups, kSocket, kCommand };

struct DestinationName {
  DestinationForm form = DestinationForm::kPath;
  std::string target;  // the path, the queue ("" for the default), HOST[:PORT], the command
};

DestinationName ParseDestination(const std::string& lpt1);

// Each opens as OpenDestination says; `title` names the CUPS job.
DestinationOpening OpenPathDestination(const std::string& path, PortWait& wait);
DestinationOpening OpenCupsDestination(const std::string& queue, const std::string& title,
                                       PortWait& wait);
DestinationOpening OpenSocketDestination(const std::string& address, PortWait& wait);
DestinationOpening OpenCommandDestination(const std::string& command, PortWait& wait);

// A fault from an errno of a send: the DOS number, and the words (the
// timeout's own when nothing was taken for it); ECANCELED is a stop.
Fault SendFault(int err, const PortWait& wait);

}  // namespace vpc
