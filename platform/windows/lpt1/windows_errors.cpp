#include "platform/windows/lpt1/windows_errors.h"

#include "platform/machine/dos_error_numbers.h"

namespace winpc {
namespace {

using namespace vpc::dos_error;

// Windows' critical errors, in DOS's order.
constexpr unsigned long kFirstCritical = 19;  // ERROR_WRITE_PROTECT
constexpr unsigned long kLastCritical = 31;   // ERROR_GEN_FAILURE

struct ErrorRow {
  unsigned long code;
  uint16_t on_open;
  uint16_t on_send;
};

constexpr ErrorRow kErrors[] = {
    {2, kFileNotFound, kGeneralFailure},      // ERROR_FILE_NOT_FOUND
    {55, kFileNotFound, kGeneralFailure},     // ERROR_DEV_NOT_EXIST
    {1801, kFileNotFound, kFileNotFound},     // ERROR_INVALID_PRINTER_NAME
    {3012, kFileNotFound, kFileNotFound},     // ERROR_PRINTER_NOT_FOUND
    {11001, kFileNotFound, kFileNotFound},    // WSAHOST_NOT_FOUND
    {11004, kFileNotFound, kFileNotFound},    // WSANO_DATA
    {3, kPathNotFound, kGeneralFailure},      // ERROR_PATH_NOT_FOUND
    {53, kPathNotFound, kGeneralFailure},     // ERROR_BAD_NETPATH
    {67, kPathNotFound, kGeneralFailure},     // ERROR_BAD_NET_NAME
    {123, kPathNotFound, kGeneralFailure},    // ERROR_INVALID_NAME
    {206, kPathNotFound, kGeneralFailure},    // ERROR_FILENAME_EXCED_RANGE
    {4, kTooManyOpenFiles, kGeneralFailure},  // ERROR_TOO_MANY_OPEN_FILES
    {5, kAccessDenied, kGeneralFailure},      // ERROR_ACCESS_DENIED
    {32, kSharingViolation, kNotReady},       // ERROR_SHARING_VIOLATION
    {33, kSharingViolation, kNotReady},       // ERROR_LOCK_VIOLATION
    {39, kAccessDenied, kOutOfPaper},         // ERROR_HANDLE_DISK_FULL
    {112, kAccessDenied, kOutOfPaper},        // ERROR_DISK_FULL
    {109, kGeneralFailure, kWriteFault},      // ERROR_BROKEN_PIPE
    {232, kGeneralFailure, kWriteFault},      // ERROR_NO_DATA
    {233, kGeneralFailure, kWriteFault},      // ERROR_PIPE_NOT_CONNECTED
    {10053, kGeneralFailure, kWriteFault},    // WSAECONNABORTED
    {10054, kGeneralFailure, kWriteFault},    // WSAECONNRESET
    {10057, kGeneralFailure, kWriteFault},    // WSAENOTCONN
    {10058, kGeneralFailure, kWriteFault},    // WSAESHUTDOWN
    {121, kNotReady, kNotReady},              // ERROR_SEM_TIMEOUT
    {258, kNotReady, kNotReady},              // WAIT_TIMEOUT
    {1460, kNotReady, kNotReady},             // ERROR_TIMEOUT
    {61, kNotReady, kNotReady},               // ERROR_PRINTQ_FULL
    {10050, kNotReady, kNotReady},            // WSAENETDOWN
    {10051, kNotReady, kNotReady},            // WSAENETUNREACH
    {10060, kNotReady, kNotReady},            // WSAETIMEDOUT
    {10061, kNotReady, kNotReady},            // WSAECONNREFUSED
    {10064, kNotReady, kNotReady},            // WSAEHOSTDOWN
    {10065, kNotReady, kNotReady},            // WSAEHOSTUNREACH
    {11002, kNotReady, kNotReady},            // WSATRY_AGAIN
};

const ErrorRow* Find(unsigned long code) {
  for (const ErrorRow& row : kErrors) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

bool Critical(unsigned long code) { return code >= kFirstCritical && code <= kLastCritical; }
uint16_t FromCritical(unsigned long code) {
  return static_cast<uint16_t>(kCriticalErrorBase + (code - kFirstCritical));
}

}  // namespace

uint16_t DosOpenError(unsigned long code) {
  if (Critical(code)) return FromCritical(code);
  const ErrorRow* row = Find(code);
  return row != nullptr ? row->on_open : kGeneralFailure;
}

uint16_t DosSendError(unsigned long code) {
  if (Critical(code)) return FromCritical(code);
  const ErrorRow* row = Find(code);
  return row != nullptr ? row->on_send : kGeneralFailure;
}

}  // namespace winpc
