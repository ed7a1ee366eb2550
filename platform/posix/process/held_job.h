// A print job the program has made held and not yet let go or withdrawn:
// what a death must still do about it. The CUPS destination sets it from
// the moment the scheduler has the job until it is released or cancelled;
// a death in between (SIGTERM, SIGHUP: every death path of the tty session
// and of a run without one) sends the cancel that was written out for it
// beforehand, and, when the scheduler has not said it is done by the
// death's deadline, says on standard error which job is left held. A death
// no handler sees (SIGKILL) can do neither; that moment lasts one request.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string_view>

namespace vpc {

// `request`: the whole request (HTTP and IPP) to send to `address`;
// `notice`: the line to write when it is not answered as done. Each is
// cut to what the part keeps (a few KiB); false when either did not fit.
bool KeepHeldJob(const sockaddr* address, socklen_t length, std::string_view request,
                 std::string_view notice);
void ForgetHeldJob();

// Async-signal-safe, for the death paths, in this order: the cancel sent
// (a connect and a write that do not wait past `deadline_ms`), then, once
// the terminal is given back, its answer read until `deadline_ms` and the
// notice written to `fd` unless it said the job is gone.
void SendHeldJobCancel(int64_t deadline_ms);
void SayHeldJobLeft(int fd, int64_t deadline_ms);

}  // namespace vpc
