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
inline constexpr uint16_t kCriticalErrorBase = 150;
inline constexpr uint16_t kNotReady = kCriticalErrorBase + 2;         // 152
inline constexpr uint16_t kOutOfPaper = kCriticalErrorBase + 9;       // 159
inline constexpr uint16_t kWriteFault = kCriticalErrorBase + 10;      // 160
inline constexpr uint16_t kGeneralFailure = kCriticalErrorBase + 12;  // 162

}  // namespace vpc::dos_error
