// The DOS error numbers for what Windows reports about the printer device
// LPT1, in one table. Windows' error codes come from DOS's, so most carry
// over as they are (2, 3, 4, 5, 6, 32); its critical errors, 19 to 31 (21 not
// ready, 28 out of paper, 29 write fault, 31 general failure), become 150
// plus (code - 19), as DOS's run-time support reports a critical error:
// 152, 159, 160, 162. A code has a number for when LPT1 is opened and one
// for when bytes are sent (a connect or a job's start is part of a send):
//
//   code                                          open   send
//   2 file, 55 device, 1801 printer, 3012 printer,
//   11001, 11004 host not found                      2     162 (2 for a host)
//   3 path, 53, 67 network path, 123, 206 bad name   3     162
//   4 too many open files                            4     162
//   5 access denied                                  5     162
//   32, 33 sharing or lock violation                32     152
//   19-31 critical errors                  150 + (code - 19)
//   39, 112 disk full                                5     159
//   109, 232, 233 pipe closed, 10053, 10054,
//   10057, 10058 connection lost                   162     160
//   121, 258, 1460 time-out, 61 queue full,
//   10050, 10051, 10060, 10061, 10064, 10065,
//   11002 network or host not reachable now        152     152
//   anything else                                  162     162
#pragma once

#include <cstdint>

namespace winpc {

uint16_t DosOpenError(unsigned long code);
uint16_t DosSendError(unsigned long code);

}  // namespace winpc
