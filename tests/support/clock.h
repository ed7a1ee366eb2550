// The clock of the terminal tests and benchmarks, and how long a test waits
// for a program before it gives up (a failure bound, not a measurement).
#pragma once

#include <chrono>

namespace termtest {

// Milliseconds on the monotonic clock.
inline double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The longest a test waits for a screen or an end: generous, for a loaded
// machine.
constexpr int kWaitMs = 5000;
// Output quiet for this long: the program has finished drawing for now.
constexpr int kQuietMs = 100;

}  // namespace termtest
