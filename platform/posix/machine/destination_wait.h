// The waits of the spooled and network destinations, in one place: each is
// bounded by a deadline (or not), and gives up within a tenth of a second
// once the user presses Ctrl-C.
#pragma once

#include <sys/types.h>

#include "platform/posix/machine/destination.h"

namespace vpc {

enum class Waited { kReady, kTimedOut, kStopped, kFailed };

constexpr int kNoDeadline = -1;

// Until `fd` is ready for `events` (poll's), at most timeout_ms.
Waited WaitForDescriptor(int fd, short events, int timeout_ms, const StopRequested& stop);

// Until the child `pid` has ended, at most timeout_ms; its wait status then
// goes to `status`. kFailed when it is not our child (errno says why).
Waited WaitForChild(pid_t pid, int timeout_ms, const StopRequested& stop, int& status);

}  // namespace vpc
