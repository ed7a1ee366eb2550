// Where the printer device LPT1 leads on a POSIX host: the forms the
// environment variable LPT1 can name (platform/machine/lpt1_forms.h), behind
// the machine's Destination (platform/machine/host.h), and the opening that
// picks the form.
//
//   a path              a printer device or a regular file (printer_port.h)
//   cups:QUEUE, cups:   a CUPS queue, or CUPS's default destination, as one
//                       raw job per run
//   socket://HOST[:PORT] raw bytes over TCP
//   |COMMAND            COMMAND run by /bin/sh, taking the bytes on its input
//
// Opening answers at once: it finds only the faults it can find cheaply (an
// unknown queue or host, no scheduler, no such command, a printer another
// program holds). Nothing is made, connected, started or emptied before the
// first Send; a run that sends nothing leaves no trace.
//
// Every wait (a printer that takes nothing, a connect, the end of a job or
// a command) goes through one PortWait (port_wait.h): bounded by the LPT1
// timeout where the printer is to take bytes, and ended at once by Ctrl-C,
// which the destination reports as `stopped` having sent nothing more.
#pragma once

#include <string>

#include "platform/machine/host.h"  // Destination, DestinationOpening, Fault
#include "platform/posix/lpt1/port_wait.h"

namespace vpc {

// Opens what `lpt1` (the variable's value, Lpt1Path()) names; its waits go
// through `wait`, which must outlive it.
DestinationOpening OpenDestination(const std::string& lpt1, PortWait& wait);

}  // namespace vpc
