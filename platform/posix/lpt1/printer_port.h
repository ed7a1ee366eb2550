// The path form of the printer device LPT1 (destination.h has the others),
// and the writing every form shares: opening a path as DOS create does, and
// writing every byte or failing.
//
// The environment variable LPT1 (when unset or empty: /dev/lp0, or the one
// USB printer when there is no /dev/lp0, printer_devices.h) names:
// - a printer device such as /dev/usb/lp0 or /dev/lp0;
// - a regular file that receives the bytes: created if missing, and emptied
//   as DOS create does, but both only just before the first bytes are
//   written, so a run that sends nothing leaves it as it was (new_file.h:
//   what makes a missing file's faults show at the open all the same).
// A path under /dev (also one reached through a directory link into /dev) is
// never created, and a missing file is never created through a symbolic link.
// A block device is refused: printer bytes must not land on a disk.
//
// While open, the file or device is held with an exclusive flock(2) lock and
// a write lock over the whole file of the kind lockf(3) and fcntl(2) take,
// so that a second program cannot mix its bytes in, whichever kind it
// looks for; one that holds either is told the printer is in use (EBUSY, as
// the lp and usblp drivers answer a second open). Both belong to the open
// file, not the process (the record lock is an open file description's
// lock), so no other descriptor's close drops them; they cover devices and
// FIFOs as well as files; and the kernel drops them however the program
// ends. The kernel's memory devices (/dev/null, /dev/full, ...) are
// everyone's at once and hold no printer: they are not locked.
// The lp and usblp drivers are asked (LPABORT) to report a printer's faults
// instead of waiting for ever: out of paper as ENOSPC, off line as EIO.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/posix/lpt1/new_file.h"
#include "platform/posix/lpt1/port_wait.h"

namespace vpc {

std::string Lpt1Path();

struct PortOpening {
  int fd = -1;         // open for writing, locked; -1 on failure or still to make
  NewFile to_make;     // a missing file found makeable, when fd is -1 and error 0
  int error = 0;       // errno on failure
  std::string reason;  // the failure in plain words
};

PortOpening OpenPort(const std::string& path);
// At the first write to a port found missing: the file made (or, made by
// another program since, opened), checked and locked as OpenPort does.
PortOpening MakePort(const NewFile& file);

// Just before the first bytes go to an opened port: a regular file is
// emptied. Returns 0, or the errno of the failure.
int EmptyIfFile(int fd);

// Writes all `size` bytes, going on after short writes and EINTR, waiting
// through `wait` whenever fd takes nothing. Returns 0 or the errno of the
// failure: ETIMEDOUT when nothing was taken for the wait's timeout (also
// when every write is interrupted), ECANCELED on a break (also one already
// there: then nothing is written).
// Bytes taken are never written again. A closed pipe gives EPIPE without
// raising SIGPIPE, whatever the signal's disposition. fd may be blocking or
// not; it is left as it was.
int WritePort(int fd, const uint8_t* data, size_t size, PortWait& wait);
// WritePort, but a regular file never ends inside `data`: what a write that
// fails took of it (a full disk, or a file-size limit, that let only part
// of it in) is taken back, so a command is in the file whole or not at all.
int WritePortUncut(int fd, const uint8_t* data, size_t size, PortWait& wait);

}  // namespace vpc
