/*
 * Hands the host's LPT1 calls on to the free functions that do the work, and has every destination
 * wait through the one wait_.
 */
#include "platform/posix/lpt1/posix_lpt1.h"

#include <errno.h>  // program_invocation_short_name

#include <utility>

#include "platform/posix/lpt1/destination.h"
#include "platform/posix/lpt1/open_notice.h"
#include "platform/posix/lpt1/printer_port.h"

namespace vpc {

PosixLpt1::PosixLpt1(int timeout_s, std::function<int()> break_fd)
    : break_fd_(std::move(break_fd)), wait_(timeout_s, this, this) {}

std::string PosixLpt1::Lpt1Path() { return vpc::Lpt1Path(); }

DestinationOpening PosixLpt1::OpenLpt1(const std::string& lpt1, Lpt1Waits& waits) {
  // Stored before opening, since an opening can already wait; kept afterwards, so `waits` must
  // outlive later sends.
  waits_ = &waits;
  return OpenDestination(lpt1, wait_);
}

std::string PosixLpt1::OpenNotice(const std::string& lpt1, const Fault& opened) {
  return vpc::OpenNotice(lpt1, opened, program_invocation_short_name);
}

}  // namespace vpc
