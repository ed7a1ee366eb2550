/*
 * Translates errno values into DOS error numbers through one table that both public functions
 * search from the top. They differ only in the column they read and share general failure as the
 * answer for a value with no row.
 */
#include "platform/posix/machine/dos_errors.h"

#include <cerrno>

namespace vpc {
namespace {

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kSharingViolation = 32;
// 150 + the critical-error code.
constexpr uint16_t kNotReady = 152;
constexpr uint16_t kOutOfPaper = 159;
constexpr uint16_t kWriteFault = 160;
constexpr uint16_t kGeneralFailure = 162;

// One errno value with its DOS number for a failed open and for a failed write.
struct ErrorRow {
  int err;
  uint16_t on_open;
  uint16_t on_write;
};

// The first matching row wins, so where EWOULDBLOCK equals EAGAIN its row is never reached; both
// rows must therefore hold the same numbers.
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
    {EIO, kGeneralFailure, kWriteFault},
    {EPIPE, kGeneralFailure, kWriteFault},
    {EAGAIN, kNotReady, kNotReady},
    {EWOULDBLOCK, kNotReady, kNotReady},  // the same as EAGAIN on Linux
    {EBUSY, kSharingViolation, kNotReady},
    {ETIMEDOUT, kNotReady, kNotReady},
};

const ErrorRow* Find(int err) {
  for (const ErrorRow& row : kErrors) {
    if (row.err == err) return &row;
  }
  return nullptr;
}

}  // namespace

// EBUSY gives 32 here but 152 from DosWriteError.
uint16_t DosOpenError(int err) {
  const ErrorRow* row = Find(err);
  return row != nullptr ? row->on_open : kGeneralFailure;
}

// Call it only after a failure: 0 has no row and would come back as 162. ECANCELED has none
// either, which is why callers handle a Ctrl-C stop before asking for a number.
uint16_t DosWriteError(int err) {
  const ErrorRow* row = Find(err);
  return row != nullptr ? row->on_write : kGeneralFailure;
}

}  // namespace vpc
