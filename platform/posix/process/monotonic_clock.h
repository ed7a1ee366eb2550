// Milliseconds on the monotonic clock: what every wait of the virtual PC is
// measured by. Safe in a signal handler.
#pragma once

#include <time.h>

#include <cstdint>

namespace vpc {

inline int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace vpc
