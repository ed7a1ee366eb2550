// Where the virtual PC's printer device LPT1 goes, and the two things done
// with it: opening it as DOS create does, and writing every byte or failing.
//
// The environment variable LPT1 names a path (when unset or empty: /dev/lp0):
// - a printer device such as /dev/usb/lp0 or /dev/lp0;
// - a regular file that receives the bytes: created if missing, emptied when
//   it is opened, as DOS create does.
// A path under /dev (also one reached through a directory link into /dev) is
// never created, and a missing file is never created through a symbolic link.
// A block device is refused: printer bytes must not land on a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vpc {

std::string Lpt1Path();

// True for a path inside /dev.
bool UnderDev(const std::string& path);

struct PortOpening {
  int fd = -1;         // open for writing, blocking; -1 on failure
  int error = 0;       // errno on failure
  std::string reason;  // the failure in plain words
};

PortOpening OpenPort(const std::string& path);

// Writes all `size` bytes, going on after short writes and EINTR, and returns
// 0, or the errno of the failure. A closed pipe gives EPIPE without raising
// SIGPIPE, whatever the signal's disposition.
int WriteAll(int fd, const uint8_t* data, size_t size);

}  // namespace vpc
