/*
 * Connects the machine's parsing of LPT1 to the POSIX destinations. OpenDestination hands
 * OpenLpt1Form a set of openers, each passing on its form's text and the one shared PortWait.
 * SendFault turns a failed send's errno into the machine's fault.
 */
#include "platform/posix/lpt1/destination.h"

#include <errno.h>  // program_invocation_short_name

#include <cerrno>
#include <cstring>

#include "platform/machine/lpt1_forms.h"
#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"

namespace vpc {
namespace {

// The POSIX openers of LPT1's forms, their waits through one PortWait.
class PosixOpeners : public Lpt1Openers {
 public:
  explicit PosixOpeners(PortWait& wait) : wait_(wait) {}

  DestinationOpening OpenPath(const std::string& path) override {
    return OpenPathDestination(path, wait_);
  }
  DestinationOpening OpenQueue(const std::string& queue) override {
    return OpenCupsDestination(queue, program_invocation_short_name, wait_);
  }
  DestinationOpening OpenSocket(const SocketAddress& address) override {
    return OpenSocketDestination(address, wait_);
  }
  DestinationOpening OpenCommand(const std::string& command) override {
    return OpenCommandDestination(command, wait_);
  }

 private:
  PortWait& wait_;
};

}  // namespace

DestinationOpening OpenDestination(const std::string& lpt1, PortWait& wait) {
  PosixOpeners openers(wait);
  return OpenLpt1Form(lpt1, HostKind::kPosix, openers);
}

Fault SendFault(int err, const PortWait& wait) {
  if (err == ECANCELED) return Fault::Stopped();
  // ETIMEDOUT can also come from the network itself. Unless the wait really ran out, it falls
  // through to the DOS number for not ready and the system's own words.
  if (err == ETIMEDOUT && wait.TimedOut()) return wait.TimeoutFault();
  return {DosWriteError(err), std::strerror(err)};
}

}  // namespace vpc
