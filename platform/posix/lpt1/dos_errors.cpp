/*
 * Translates host errors into DOS error numbers through constant tables. An errno has one number
 * for opening and another for writing, both from one row. IPP statuses and name lookup errors go
 * in two steps, first to a DestinationFailure and then through DosError to the number. Whatever
 * the errno, IPP and lookup tables do not list becomes a general failure.
 */
#include "platform/posix/lpt1/dos_errors.h"

#include <netdb.h>

#include <cerrno>

#include "platform/machine/dos_error_numbers.h"

namespace vpc {
namespace {

using namespace dos_error;

// The same errno can mean different things to a DOS program by when it occurs: ENOSPC is access
// denied on open but out of paper on write.
struct ErrorRow {
  int err;
  uint16_t on_open;
  uint16_t on_write;
};

constexpr ErrorRow kErrors[] = {
    {ENOENT, kFileNotFound, kGeneralFailure},
    {ENXIO, kFileNotFound, kGeneralFailure},
    {ENODEV, kFileNotFound, kGeneralFailure},
    {ENOTDIR, kPathNotFound, kGeneralFailure},
    {ENAMETOOLONG, kPathNotFound, kGeneralFailure},
    {ELOOP, kPathNotFound, kGeneralFailure},
    {EMFILE, kTooManyOpenFiles, kGeneralFailure},
    {ENFILE, kTooManyOpenFiles, kGeneralFailure},
    {EACCES, kAccessDenied, kGeneralFailure},
    {EPERM, kAccessDenied, kGeneralFailure},
    {EROFS, kAccessDenied, kGeneralFailure},
    {EISDIR, kAccessDenied, kGeneralFailure},
    {ETXTBSY, kAccessDenied, kGeneralFailure},
    {ENOSPC, kAccessDenied, kOutOfPaper},
    {EDQUOT, kAccessDenied, kOutOfPaper},
    {EFBIG, kAccessDenied, kOutOfPaper},
    {EIO, kGeneralFailure, kWriteFault},
    {EPIPE, kGeneralFailure, kWriteFault},
    {ECONNRESET, kGeneralFailure, kWriteFault},
    {ECONNABORTED, kGeneralFailure, kWriteFault},
    {ENOTCONN, kGeneralFailure, kWriteFault},
    {EAGAIN, kNotReady, kNotReady},
    {EWOULDBLOCK, kNotReady, kNotReady},  // the same as EAGAIN on Linux
    {EBUSY, kSharingViolation, kNotReady},
    {ETIMEDOUT, kNotReady, kNotReady},
    {ECONNREFUSED, kNotReady, kNotReady},
    {EHOSTUNREACH, kNotReady, kNotReady},
    {ENETUNREACH, kNotReady, kNotReady},
    {ENETDOWN, kNotReady, kNotReady},
    {EHOSTDOWN, kNotReady, kNotReady},
};

// The first match wins, so where two names share a value, as EAGAIN and EWOULDBLOCK do on Linux,
// the earlier row answers. Keep such rows equal.
const ErrorRow* Find(int err) {
  for (const ErrorRow& row : kErrors) {
    if (row.err == err) return &row;
  }
  return nullptr;
}

// Indexed by the value of DestinationFailure, so the entries must stay in the enumeration's order,
// and a new enumerator needs its entry here.
constexpr uint16_t kFailures[] = {
    kFileNotFound,    // kNotFound
    kNotReady,        // kNotReady
    kAccessDenied,    // kForbidden
    kWriteFault,      // kWriteFault
    kGeneralFailure,  // kGeneral
};

// One row shape for both code tables, which lets Lookup serve them both.
struct CodeRow {
  int code;
  DestinationFailure failure;
};

// IPP statuses (RFC 8011 and CUPS's own), by number: libcups is loaded only
// when it is used, so its header is not needed here.
constexpr CodeRow kIppStatuses[] = {
    {0x0401, DestinationFailure::kForbidden},  // client-error-forbidden
    {0x0402, DestinationFailure::kForbidden},  // client-error-not-authenticated
    {0x0403, DestinationFailure::kForbidden},  // client-error-not-authorized
    {0x0406, DestinationFailure::kNotFound},   // client-error-not-found
    {0x0407, DestinationFailure::kNotFound},   // client-error-gone
    {0x0502, DestinationFailure::kNotReady},   // server-error-service-unavailable
    {0x0505, DestinationFailure::kNotReady},   // server-error-temporary-error
    {0x0506, DestinationFailure::kNotReady},   // server-error-not-accepting-jobs
    {0x0507, DestinationFailure::kNotReady},   // server-error-busy
    {0x050A, DestinationFailure::kNotReady},   // server-error-printer-is-deactivated
    {0x050B, DestinationFailure::kNotReady},   // server-error-too-many-jobs
    {0x1000, DestinationFailure::kForbidden},  // cups-authentication-canceled
};

// EAI_AGAIN is a temporary failure that may pass on a later try, so it counts as not ready; the
// other codes here count as the host not being found.
constexpr CodeRow kLookupFailures[] = {
    {EAI_NONAME, DestinationFailure::kNotFound},     {EAI_NODATA, DestinationFailure::kNotFound},
    {EAI_ADDRFAMILY, DestinationFailure::kNotFound}, {EAI_SERVICE, DestinationFailure::kNotFound},
    {EAI_FAIL, DestinationFailure::kNotFound},       {EAI_AGAIN, DestinationFailure::kNotReady},
};

// N is deduced from the table, so rows can be added without keeping a count. For example, 0x0507
// finds kNotReady, and DosError turns that into the DOS number for not ready.
template <size_t N>
uint16_t Lookup(const CodeRow (&rows)[N], int code) {
  for (const CodeRow& row : rows) {
    if (row.code == code) return DosError(row.failure);
  }
  return kGeneralFailure;
}

}  // namespace

// For a failed open; EIO gives a general failure here but a write fault from DosWriteError.
uint16_t DosOpenError(int err) {
  const ErrorRow* row = Find(err);
  return row != nullptr ? row->on_open : kGeneralFailure;
}

uint16_t DosWriteError(int err) {
  const ErrorRow* row = Find(err);
  return row != nullptr ? row->on_write : kGeneralFailure;
}

// The failure must be one of the enumerators kFailures covers, as its value is used directly as
// the index.
uint16_t DosError(DestinationFailure failure) { return kFailures[static_cast<int>(failure)]; }

uint16_t DosCupsError(int ipp_status) { return Lookup(kIppStatuses, ipp_status); }

// Takes the EAI_ code that getaddrinfo returns, which is a separate numbering from errno and must
// not be passed to DosOpenError.
uint16_t DosLookupError(int eai) { return Lookup(kLookupFailures, eai); }

}  // namespace vpc
