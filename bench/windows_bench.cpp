// p2200menu.exe under wine in an 80x25 pseudo-terminal (TERM=xterm-256color),
// keys as xterm sends them. Wine's console host turns the console's cells
// into the bytes on the terminal, so the bytes measure how little the
// program writes to the console: only the changed span of each changed row.
//   first frame    start to the last byte of the first screen; its bytes
//   in-page step   Down within the page (bytes: the most of any; time: median)
//   PgDn           the next page
//   .exe size      of the program measured
// Times are wine's as much as the program's; they are only reported.
//
//   windows_bench [--quick] WINE PROGRAM.exe
//
// Ends with 1 when a byte count or the size misses its target.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/pty_terminal.h"

namespace {

constexpr size_t kFirstFrameBytes = 4000;
constexpr size_t kStepBytes = 200;
constexpr size_t kPgDnBytes = 1200;
constexpr long kExeBytes = 3 * 1024 * 1024;

constexpr int kFirstQuietMs = 400;
constexpr int kStepQuietMs = 120;
constexpr char kFirstLabel[] = "Form Feed";

using tests::Burst;
using tests::NowMs;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double first_ms = 0;
  size_t first_bytes = 0;
  double step_ms = 0;
  size_t step_bytes = 0;
  double pgdn_ms = 0;
  size_t pgdn_bytes = 0;
};

bool Measure(const std::string& wine, const std::string& program, Figures& f) {
  tests::PtyTerminal s;
  tests::RunOptions options;
  const char* prefix = std::getenv("WINEPREFIX");
  options.env["WINEPREFIX"] = prefix != nullptr ? prefix : "";
  options.env["WINEDEBUG"] = "-all";
  options.env["LPT1"] = "NUL";
  if (!s.Start({wine, program}, options)) return false;
  Burst b;
  for (double end = NowMs() + 20000;
       NowMs() < end && s.Running() && !s.ScreenContains(kFirstLabel);) {
    Burst more = s.Settle(kFirstQuietMs, 20000);
    b.bytes += more.bytes;
    if (more.bytes > 0) b.last_ms = more.last_ms;
  }
  if (!s.ScreenContains(kFirstLabel)) return false;
  // The rest of the first frame, should it come in pieces.
  Burst rest = s.Settle(kFirstQuietMs, 2000);
  b.bytes += rest.bytes;
  if (rest.bytes > 0) b.last_ms = rest.last_ms;
  f.first_bytes = b.bytes;
  f.first_ms = b.last_ms - s.StartMs();

  std::vector<double> steps;
  for (int i = 0; i < 10; ++i) {
    const std::string key = s.KeyBytes(VTERM_KEY_DOWN);
    const double sent = NowMs();
    s.Send(key);
    Burst step = s.Settle(kStepQuietMs, 3000);
    if (step.bytes == 0) return false;
    steps.push_back(step.last_ms - sent);
    f.step_bytes = std::max(f.step_bytes, step.bytes);
  }
  f.step_ms = Median(steps);
  const double sent = NowMs();
  s.Send(s.KeyBytes(VTERM_KEY_PAGEDOWN));
  Burst page = s.Settle(kStepQuietMs, 3000);
  f.pgdn_bytes = page.bytes;
  f.pgdn_ms = page.last_ms - sent;
  s.Send(s.KeyBytes(VTERM_KEY_ESCAPE));
  return s.WaitForEnd(10000) && s.End().exited && s.End().code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool quick = arg < argc && std::strcmp(argv[arg], "--quick") == 0;
  if (quick) ++arg;
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: windows_bench [--quick] WINE PROGRAM.exe\n");
    return 2;
  }
  const std::string wine = argv[arg], program = argv[arg + 1];
  struct stat st {};
  const long exe_bytes = stat(program.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;

  std::vector<Figures> runs;
  for (int i = 0; i < (quick ? 1 : 3); ++i) {
    Figures f;
    if (!Measure(wine, program, f)) {
      std::fprintf(stderr, "windows_bench: the program did not run as a pick list\n");
      return 1;
    }
    runs.push_back(f);
  }
  std::vector<double> first, step, pgdn;
  size_t first_bytes = 0, step_bytes = 0, pgdn_bytes = 0;
  for (const Figures& f : runs) {
    first.push_back(f.first_ms);
    step.push_back(f.step_ms);
    pgdn.push_back(f.pgdn_ms);
    first_bytes = std::max(first_bytes, f.first_bytes);
    step_bytes = std::max(step_bytes, f.step_bytes);
    pgdn_bytes = std::max(pgdn_bytes, f.pgdn_bytes);
  }
  std::printf("%-14s %10s %10s\n", "", "ms", "bytes");
  std::printf("%-14s %10.1f %10zu\n", "first frame", Median(first), first_bytes);
  std::printf("%-14s %10.1f %10zu\n", "in-page step", Median(step), step_bytes);
  std::printf("%-14s %10.1f %10zu\n", "PgDn", Median(pgdn), pgdn_bytes);
  std::printf("%-14s %10s %10ld\n", ".exe size", "", exe_bytes);

  bool ok = true;
  auto check = [&ok](const char* what, long got, long most) {
    if (got >= 0 && got <= most) return;
    std::printf("MISSED: %s %ld bytes, target at most %ld\n", what, got, most);
    ok = false;
  };
  check("first frame", static_cast<long>(first_bytes), static_cast<long>(kFirstFrameBytes));
  check("in-page step", static_cast<long>(step_bytes), static_cast<long>(kStepBytes));
  check("PgDn", static_cast<long>(pgdn_bytes), static_cast<long>(kPgDnBytes));
  check(".exe size", exe_bytes, kExeBytes);
  return ok ? 0 : 1;
}
