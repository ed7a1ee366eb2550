// The four destinations behind destination.h, one file each, and how LPT1's
// text is taken apart into them.
#pragma once

#include <string>

#include "platform/posix/machine/destination.h"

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

}  // namespace vpc
