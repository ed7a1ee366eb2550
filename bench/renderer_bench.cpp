// Bytes and time of the renderer for the pick list's three typical updates,
// beside ncurses drawing the same screens (bench/curses_ref, run in a
// pseudo-terminal as TERM=xterm-256color). Both byte streams are read back
// through libvterm to check they draw the frame. Ends with 1 when ours sends
// more bytes than ncurses for any update or a stream draws something else.
//   renderer_bench [--quick]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/pick_screens.h"
#include "platform/machine/cp437.h"
#include "platform/posix/terminal/render/renderer.h"
#include "tests/support/ansi_colour.h"
#include "tests/support/clock.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/vterm_screen.h"

namespace {

using Screen = std::vector<uint16_t>;

Screen Pick(int top, int bar) {
  Screen s(bench::kRows * bench::kCols);
  bench::DrawPickScreen(s.data(), top, bar);
  return s;
}

vpc::Frame FrameOf(const Screen& s) {
  vpc::Frame f;
  f.cells = s.data();
  f.rows = bench::kRows;
  return f;
}

// Whether a terminal that was fed `bytes` shows the screen: glyphs and colours.
bool Shows(const std::string& bytes, const Screen& s) {
  tests::VtermScreen vt(bench::kRows, bench::kCols);
  vt.Feed(bytes);
  for (int r = 0; r < bench::kRows; ++r) {
    for (int c = 0; c < bench::kCols; ++c) {
      const uint16_t w = s[r * bench::kCols + c];
      const tests::Cell cell = vt.At(r, c);
      if (cell.ch != vpc::kCp437ToUnicode[w & 0xFF] || cell.bg != tests::Ansi((w >> 12) & 7))
        return false;
    }
  }
  return true;
}

struct Measure {
  size_t bytes = 0;
  double ns = 0;
  bool ok = false;
};

// Runs curses_ref in a pseudo-terminal; the bytes of each phase, split at its marks.
bool RunCurses(const char* path, std::vector<std::string>& phases, std::vector<long long>& ns) {
  tests::PtyTerminal pty;
  tests::RunOptions options;
  options.rows = bench::kRows;
  options.cols = bench::kCols;
  options.env = {{"LC_ALL", "C.UTF-8"}};
  if (!pty.Start({path}, options)) {
    std::fprintf(stderr, "cannot start %s\n", path);
    return false;
  }
  if (!pty.WaitForEnd(30000) || !pty.End().exited || pty.End().code != 0) {
    std::fprintf(stderr, "curses_ref failed (exit code %d, signal %d)\n", pty.End().code,
                 pty.End().signal);
    return false;
  }
  const std::string& all = pty.Output();
  const std::string mark = "\x1b]9999;";
  size_t pos = 0;
  while (true) {
    const size_t at = all.find(mark, pos);
    if (at == std::string::npos) break;
    const size_t end = all.find('\a', at);
    phases.push_back(all.substr(pos, at - pos));
    int phase = 0;
    long long t = 0;
    std::sscanf(all.c_str() + at + mark.size(), "%d;%lld", &phase, &t);
    ns.push_back(t);
    pos = end + 1;
  }
  return phases.size() == 5;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int iterations = quick ? 20 : 2000;
  const Screen first = Pick(0, 0), moved = Pick(0, 1), bottom = Pick(0, 19), scrolled = Pick(1, 20);
  const vpc::TerminalTraits traits{true, 256, bench::kRows, bench::kCols};

  // Ours: each update from a renderer that has shown the screen before.
  struct Case {
    const char* name;
    const Screen* before;  // null: the first frame
    const Screen* after;
  } cases[] = {{"first frame", nullptr, &first},
               {"two-row change", &first, &moved},
               {"one-row scroll", &bottom, &scrolled}};
  Measure ours[3], theirs[3];
  for (int i = 0; i < 3; ++i) {
    vpc::Renderer primed(traits);
    std::string history;
    if (cases[i].before != nullptr) history = primed.Render(FrameOf(*cases[i].before));
    const std::string bytes = vpc::Renderer(primed).Render(FrameOf(*cases[i].after));
    ours[i].bytes = bytes.size();
    ours[i].ok = Shows(history + bytes, *cases[i].after);
    double total = 0;
    for (int k = 0; k < iterations; ++k) {
      vpc::Renderer r(primed);
      const double t0 = tests::NowMs();
      const std::string out = r.Render(FrameOf(*cases[i].after));
      const double t1 = tests::NowMs();
      total += (t1 - t0) * 1e6;  // ns
      if (out.size() != bytes.size()) return 1;
    }
    ours[i].ns = total / iterations;
  }

  // ncurses: phases 1, 2 and 4 are the three updates.
  std::vector<std::string> phases;
  std::vector<long long> ns;
  if (!RunCurses(CURSES_REF, phases, ns)) {
    std::fprintf(stderr, "could not run the ncurses reference\n");
    return 1;
  }
  const int phase_of[3] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    std::string history;
    for (int p = 0; p <= phase_of[i]; ++p) history += phases[p];
    theirs[i].bytes = phases[phase_of[i]].size();
    theirs[i].ns = static_cast<double>(ns[phase_of[i]]);
    theirs[i].ok = Shows(history, *cases[i].after);
  }

  bool pass = true;
  std::printf("%-16s %12s %12s %14s %14s  %s\n", "update", "ours bytes", "ours us", "ncurses bytes",
              "ncurses us", "");
  for (int i = 0; i < 3; ++i) {
    const bool fine = ours[i].ok && theirs[i].ok && ours[i].bytes <= theirs[i].bytes;
    pass = pass && fine;
    std::printf("%-16s %12zu %12.1f %14zu %14.1f  %s%s%s\n", cases[i].name, ours[i].bytes,
                ours[i].ns / 1000, theirs[i].bytes, theirs[i].ns / 1000, fine ? "ok" : "FAIL",
                ours[i].ok ? "" : " (ours draws another screen)",
                theirs[i].ok ? "" : " (ncurses draws another screen)");
  }
  std::printf(
      "ours: Render() alone, mean of %d runs; ncurses: one run of filling stdscr and "
      "refresh(), including its write to the pseudo-terminal\n",
      iterations);
  return pass ? 0 : 1;
}
