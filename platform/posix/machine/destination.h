// Where the printer device LPT1 leads: one small interface over the forms the
// environment variable LPT1 can name, and the opening that picks the form.
//
//   a path              a printer device or a regular file (printer_port.h)
//   cups:QUEUE, cups:   a CUPS queue, or CUPS's default destination, as one
//                       raw job per run
//   socket://HOST[:PORT] raw bytes over TCP, port 9100 when none is given
//   |COMMAND            COMMAND run by /bin/sh, taking the bytes on its input
//
// Anything else (also "./cups:x") is a path. Opening answers at once: it finds
// only the faults it can find cheaply (an unknown queue or host, no
// scheduler, no such command, a printer another program holds). Nothing is
// made, connected, started or emptied before the first Send; a run that
// sends nothing leaves no trace.
//
// Every wait (a printer that takes nothing, a connect, the end of a job or
// a command) goes through one PortWait (port_wait.h): bounded by the LPT1
// timeout where the printer is to take bytes, and ended at once by Ctrl-C,
// which the destination reports as `stopped` having sent nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/posix/machine/port_wait.h"

namespace vpc {

// A failure in DOS terms, with the plain words for the notice.
struct Fault {
  uint16_t dos_error = 0;  // 0: none
  std::string reason;
  bool stopped = false;  // Ctrl-C came while it waited, or before it sent

  bool Failed() const { return dos_error != 0 || stopped; }
};

class Destination {
 public:
  virtual ~Destination() = default;
  // Every byte, or a failure. The first call makes the job, the connection
  // or the command (or empties the file). Bytes taken are never sent again.
  virtual Fault Send(const uint8_t* data, size_t size) = 0;
  // The program ends normally: the job is finished and handed on, and what
  // can only fail now (the job, the peer, the command's exit) is reported.
  virtual Fault Finish() = 0;
  // The program ends otherwise: whatever can still be stopped is not
  // printed (a CUPS job is cancelled, a command ended by a signal without
  // end-of-input, a connection closed without a clean finish).
  virtual void Cancel() = 0;
  // After Cancel: what the user must be told of it ("" when nothing), as
  // when a scheduler could not be told and the job may still print.
  virtual std::string CancelNotice() const { return {}; }
};

struct DestinationOpening {
  std::unique_ptr<Destination> destination;  // null on failure
  Fault fault;
};

// Opens what `lpt1` (the variable's value, Lpt1Path()) names; its waits go
// through `wait`, which must outlive it.
DestinationOpening OpenDestination(const std::string& lpt1, PortWait& wait);

}  // namespace vpc
