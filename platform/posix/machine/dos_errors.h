// The DOS error numbers the virtual PC gives for what the system reported
// (errno) on the printer device LPT1. One table, two columns:
//
//   errno                                   open   write
//   ENOENT, ENXIO, ENODEV                      2     162   file not found / general failure
//   ENOTDIR, ENAMETOOLONG, ELOOP               3     162   path not found
//   EMFILE, ENFILE                             4     162   too many open files
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY      5     162   access denied
//   ENOSPC, EDQUOT                             5     159   (disk full) / out of paper
//   EIO, EPIPE                               162     160   write fault
//   EBUSY                                     32     152   sharing violation / not ready
//   EAGAIN, ETIMEDOUT                        152     152   not ready
//   anything else                            162     162   general failure
//
// EBUSY on open is a printer another program holds: locked by it, or a
// device its driver lets only one program open. ETIMEDOUT on write is also a
// printer that took nothing for the LPT1 timeout. With the lp driver asked to
// report faults, out of paper comes as ENOSPC (159) and off line as EIO (160).
// Device faults go the way of DOS critical errors, which the program's
// run-time support answers by failing the call at once: the number is 150 plus
// the critical-error code (2 not ready, 9 out of paper, 10 write fault,
// 12 general failure).
#pragma once

#include <cstdint>

namespace vpc {

uint16_t DosOpenError(int err);
uint16_t DosWriteError(int err);

}  // namespace vpc
