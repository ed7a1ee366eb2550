// The clock of the terminal tests and benchmarks, and how long a test waits
// for a program before it gives up (a failure bound, not a measurement).
#pragma once

#include <chrono>

namespace tests {

// Milliseconds on the monotonic clock.
inline double NowMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double, std::milli>(since).count();
}

// The longest a test waits for a screen or an end: generous, for a loaded
// machine.
constexpr int kWaitMs = 5000;
// Output quiet for this long: the program has finished drawing for now.
constexpr int kQuietMs = 100;

}  // namespace tests
