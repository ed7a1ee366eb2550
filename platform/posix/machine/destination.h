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
// scheduler, no such command). Nothing is made, connected or started before
// the first Send; a run that sends nothing leaves no trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vpc {

// A failure in DOS terms, with the plain words for the notice.
struct Fault {
  uint16_t dos_error = 0;  // 0: none
  std::string reason;
  bool stopped = false;  // the user pressed Ctrl-C while it waited

  bool Failed() const { return dos_error != 0 || stopped; }
};

// Asked while a destination waits (connect, end of a job or command): true
// once the user has pressed Ctrl-C.
using StopRequested = std::function<bool()>;

class Destination {
 public:
  virtual ~Destination() = default;
  // Every byte, or a failure. The first call makes the job, the connection
  // or the command.
  virtual Fault Send(const uint8_t* data, size_t size) = 0;
  // The program ends normally: the job is finished and handed on, and what
  // can only fail now (the job, the peer, the command's exit) is reported.
  virtual Fault Finish() = 0;
  // The program ends otherwise: whatever can still be stopped is not
  // printed (a CUPS job is cancelled, a command ended by a signal without
  // end-of-input, a connection closed without a clean finish).
  virtual void Cancel() = 0;
};

struct DestinationOpening {
  std::unique_ptr<Destination> destination;  // null on failure
  Fault fault;
};

// Opens what `lpt1` (the variable's value, Lpt1Path()) names.
DestinationOpening OpenDestination(const std::string& lpt1, StopRequested stop);

}  // namespace vpc
