// The DOS error numbers the machine gives, in one place for DOS itself and
// for every host's LPT1 destinations. A printer's faults go the way of DOS
// critical errors, which the program's run-time support answers by failing
// the call at once: 150 plus the critical-error code.
#pragma once

#include <cstdint>

namespace vpc::dos_error {

inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kSharingViolation = 32;
inline constexpr uint16_t kNotReady = 152;        // critical error 2
inline constexpr uint16_t kOutOfPaper = 159;      // critical error 9
inline constexpr uint16_t kWriteFault = 160;      // critical error 10
inline constexpr uint16_t kGeneralFailure = 162;  // critical error 12

}  // namespace vpc::dos_error
