// The DOS error numbers the virtual PC gives for what went wrong on the
// printer device LPT1, in one place. First what the system reported (errno),
// by when it happened: opening, or sending (a connect happens at the first
// send, so its errors are in that column):
//
//   errno                                   open   send
//   ENOENT, ENXIO, ENODEV                      2     162   file not found / general failure
//   ENOTDIR, ENAMETOOLONG, ELOOP               3     162   path not found
//   EMFILE, ENFILE                             4     162   too many open files
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY      5     162   access denied
//   ENOSPC, EDQUOT, EFBIG                      5     159   (disk full) / out of paper
//   EIO, EPIPE, ECONNRESET, ECONNABORTED,
//   ENOTCONN                                 162     160   write fault
//   EBUSY                                     32     152   sharing violation / not ready
//   EAGAIN, ETIMEDOUT                        152     152   not ready
//   ECONNREFUSED, EHOSTUNREACH, ENETUNREACH,
//   ENETDOWN, EHOSTDOWN                      152     152   not ready
//   anything else                            162     162   general failure
//
// EFBIG is a file at the file-size limit (ulimit -f): a disk full of its
// own. EBUSY on open is a printer another program holds: locked by it, or a
// device its driver lets only one program open. ETIMEDOUT on a send is also
// a printer, a connect or a command that took nothing for the LPT1 timeout.
// With the lp driver asked to report faults, out of paper comes as ENOSPC
// (159) and off line as EIO (160).
//
// Then what the spooled and network destinations meet where no errno says
// it (the CUPS scheduler's IPP status, a host name lookup, a command's end):
//
//   unknown queue, no default destination, unknown host name,
//   command not found (exit 127), libcups missing                 2
//   the scheduler cannot be reached, queue not accepting jobs,
//   a name lookup that may work later                           152
//   forbidden by the scheduler (also: it asks for a password)      5
//   job could not be finished, command ended non-zero           160
//   anything else                                               162
//
// Device faults go the way of DOS critical errors, which the program's
// run-time support answers by failing the call at once: the number is 150 plus
// the critical-error code (2 not ready, 9 out of paper, 10 write fault,
// 12 general failure).
#pragma once

#include <cstdint>

namespace vpc {

uint16_t DosOpenError(int err);
uint16_t DosWriteError(int err);

enum class DestinationFailure : uint8_t {
  kNotFound,    // 2
  kNotReady,    // 152
  kForbidden,   // 5
  kWriteFault,  // 160
  kGeneral,     // 162
};
uint16_t DosError(DestinationFailure failure);

// An IPP status (ipp_status_t) from CUPS.
uint16_t DosCupsError(int ipp_status);
// A getaddrinfo failure (EAI_*).
uint16_t DosLookupError(int eai);

}  // namespace vpc
