// What waiting for a key costs, beside a peer program doing the same: CPU
// and wake-ups (voluntary context switches) while idle for a few seconds,
// and the time from a key sent to the
// terminal to the first byte of the screen's answer. Ours is examples/
// key_echo (GetKey on the virtual PC, mouse reporting on); the peer is
// `dialog --inputbox` (skipped when dialog is not installed). Both run in a
// pseudo-terminal as TERM=xterm-256color and get the same keys: a letter,
// then Backspace, again and again.
//
//   idle_bench [--quick] [--seconds N] [--keys N]
//
// Ends with 1 when ours wakes more than twice a second while idle (a count,
// the same on any machine). The targets on times, idle CPU under 1% of a
// core and a median key-to-screen time under 5 ms, are reported met or
// missed but never fail the run: a loaded machine moves them. --quick (the
// ctest) idles for one second and sends 20 keys.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/pty_terminal.h"

namespace {

using tests::NowMs;

constexpr double kIdleTargetPercent = 1.0;
constexpr double kMedianTargetMs = 5.0;
constexpr double kWakeupsPerSecond = 2;

struct Result {
  bool ran = false;
  double idle_percent = 0;
  long idle_wakeups = 0;
  double idle_ms = 0;
  double median_ms = 0, p90_ms = 0, max_ms = 0;
};

Result Measure(const std::vector<std::string>& argv, const char* end_keys, int seconds, int keys) {
  Result r;
  tests::PtyTerminal p;
  if (!p.Start(argv)) return r;
  p.Settle(300, 5000);

  const long switches = p.Status("voluntary_ctxt_switches");
  double cpu0 = p.CpuMs(), t0 = NowMs();
  while (NowMs() - t0 < seconds * 1000.0) p.Read(100);
  r.idle_ms = NowMs() - t0;
  r.idle_percent = 100.0 * (p.CpuMs() - cpu0) / r.idle_ms;
  r.idle_wakeups = p.Status("voluntary_ctxt_switches") - switches;

  std::vector<double> times;
  for (int i = 0; i < keys; ++i) {
    double sent = NowMs();
    p.Send(i % 2 == 0 ? "a" : tests::kBackspace);
    const tests::Burst answer = p.Read(1000);
    if (answer.bytes == 0) return r;  // no answer: not a valid run
    times.push_back(answer.first_ms - sent);
    p.Settle(10, 200);  // the rest of the frame, and a pause as between presses
  }
  std::sort(times.begin(), times.end());
  r.median_ms = times[times.size() / 2];
  r.p90_ms = times[times.size() * 9 / 10];
  r.max_ms = times.back();
  r.ran = true;
  p.Send(end_keys);
  p.WaitForEnd(1000);
  return r;
}

bool OnPath(const char* name) {
  std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

void Print(const char* name, const Result& r) {
  if (!r.ran) {
    std::printf("%-22s did not run\n", name);
    return;
  }
  std::printf("%-22s %8.3f %% %9ld   %6.2f %6.2f %6.2f\n", name, r.idle_percent, r.idle_wakeups,
              r.median_ms, r.p90_ms, r.max_ms);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 5, keys = 200;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      seconds = 1;
      keys = 20;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      keys = std::max(2, std::atoi(argv[++i]));
    }
  }
  std::printf("idle for %d s, then %d keys; key-to-screen in ms\n", seconds, keys);
  std::printf("%-22s %10s %9s   %6s %6s %6s\n", "program", "idle CPU", "wake-ups", "median", "p90",
              "max");
  Result ours = Measure({KEY_ECHO}, "\x03", seconds, keys);
  Print("key_echo (virtual PC)", ours);
  if (OnPath("dialog")) {
    Result peer = Measure({"dialog", "--inputbox", "Type:", "8", "40"}, "\x1b\x1b", seconds, keys);
    Print("dialog --inputbox", peer);
  } else {
    std::printf("%-22s not installed\n", "dialog");
  }
  // One wake-up more at each edge of the window may be counted.
  const bool wakeups_ok =
      ours.ran && ours.idle_wakeups <= kWakeupsPerSecond * ours.idle_ms / 1000.0 + 2;
  const bool idle_ok = ours.ran && ours.idle_percent < kIdleTargetPercent;
  const bool median_ok = ours.ran && ours.median_ms < kMedianTargetMs;
  std::printf(
      "targets: idle wake-ups at most %.0f a second: %s; shown only: idle under %.0f%% of a "
      "core: %s, median under %.0f ms: %s\n",
      kWakeupsPerSecond, wakeups_ok ? "met" : "MISSED", kIdleTargetPercent,
      idle_ok ? "met" : "MISSED", kMedianTargetMs, median_ok ? "met" : "MISSED");
  return wakeups_ok ? 0 : 1;
}
