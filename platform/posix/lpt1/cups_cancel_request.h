// A held job's cancel written out in full, HTTP and IPP, before it may be
// needed: a death sends it as it stands, since nothing of libcups can run
// in a signal handler (platform/posix/process/held_job.h).
#pragma once

#include <string>

namespace vpc {

// Cancel-Job for job `job`, as `user`. local: the scheduler is reached by
// its socket file, where it takes the socket's peer credentials as proof
// of the user, as libcups's own requests there do.
std::string CancelRequest(int job, const std::string& user, bool local);

}  // namespace vpc
