// The reference for the renderer benchmark: the same pick-list screens drawn
// through ncurses. Run in a terminal; after each screen it writes a mark
// "ESC ] 9999 ; <phase> ; <nanoseconds> BEL" so the caller can split the bytes.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cwchar>

#include "bench/pick_screens.h"
#include "platform/machine/cp437.h"
#include "tests/support/ansi_colour.h"
#include "tests/support/clock.h"

namespace {

// A BIOS colour as a curses colour number (the ANSI order; 8..15 bright).
short CursesColour(int c) { return static_cast<short>(tests::Ansi(c)); }

long long Now() { return static_cast<long long>(tests::NowMs() * 1e6); }

void Mark(int phase, long long ns) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "\x1b]9999;%d;%lld\x07", phase, ns);
  if (write(STDOUT_FILENO, buf, n) != n) _exit(3);
}

void Draw(const uint16_t* cells) {
  for (int r = 0; r < bench::kRows; ++r) {
    for (int c = 0; c < bench::kCols; ++c) {
      const uint16_t w = cells[r * bench::kCols + c];
      const int attr = w >> 8;
      wchar_t text[2] = {static_cast<wchar_t>(vpc::kCp437ToUnicode[w & 0xFF]), 0};
      cchar_t cc;
      setcchar(&cc, text, A_NORMAL, static_cast<short>(attr + 1), nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  start_color();
  if (COLORS < 16 || COLOR_PAIRS < 257) {
    endwin();
    std::fprintf(stderr, "curses_ref: the terminal needs 16 colours\n");
    return 2;
  }
  for (int attr = 0; attr < 256; ++attr) {
    init_pair(static_cast<short>(attr + 1), CursesColour(attr & 15), CursesColour(attr >> 4));
  }
  noecho();
  nonl();
  curs_set(0);
  leaveok(stdscr, TRUE);
  bkgdset(' ' | COLOR_PAIR(0x07 + 1));
  clear();
  refresh();
  Mark(0, 0);

  // 1: first frame onto an unknown screen; 2: the bar moves down a row;
  // 3: the bar on the last row (not measured); 4: the list scrolls by one.
  static const int kScreens[][2] = {{0, 0}, {0, 1}, {0, 19}, {1, 20}};
  uint16_t cells[bench::kRows * bench::kCols];
  for (int i = 0; i < 4; ++i) {
    bench::DrawPickScreen(cells, kScreens[i][0], kScreens[i][1]);
    const long long start = Now();
    Draw(cells);
    if (i == 0) clearok(curscr, TRUE);
    refresh();
    Mark(i + 1, Now() - start);
  }
  endwin();
  return 0;
}
