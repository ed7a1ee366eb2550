// The renderer's exact bytes over many random frame sequences, against a
// recording (renderer_recording.h). Any change in what is sent shows here,
// with the run it happened in. A deliberate change is recorded afresh by
// running the test with VPC_RENDERER_RECORD=tests/posix/renderer_recording.h
// (from the source folder; --gtest_filter='RendererRecordingTest.*').
#include "tests/posix/renderer_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/posix/terminal/render/renderer.h"

namespace vpc {
namespace {

// Plays seeded random sequences of PC screens through the renderer and compares one hash per run
// with a stored table. Each run seeds a Maker, which picks the terminal's traits and the first
// Screen, then alters that Screen after each frame. AsFrame hands the screen to one Renderer kept
// for the whole run, so the bytes of a frame depend on those before it. Every random choice in a
// run comes from one generator: adding, dropping or reordering a draw changes all that follows and
// calls for a new recording.
constexpr int kPcCols = 80;
constexpr int kRuns = 400;
constexpr int kFramesPerRun = 10;

struct Screen {
  int rows = 25;
  // Must hold rows * 80 words, attribute in the high byte and character in the low one: 0x0720 is
  // a space with attribute 0x07.
  std::vector<uint16_t> cells = std::vector<uint16_t>(25 * kPcCols, 0x0720);
  bool monochrome = false, blink = true, cursor = false, no_cells = false;
  int cursor_row = 0, cursor_col = 0;
};

// Random screens of the kinds programs draw: runs of text and blanks in a
// few attributes, whole blank rows, blocks of rows moved, odd attributes.
struct Maker {
  std::mt19937 rng;
  // Plain remainder rather than a standard distribution, whose results may differ between
  // libraries; mt19937 itself gives the same numbers everywhere. n must be above zero.
  int Below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  uint8_t Attr() {
    static const uint8_t kAttrs[] = {0x07, 0x07, 0x17, 0x1F, 0x4F, 0x70, 0x01, 0x09,
                                     0x0F, 0x8E, 0x00, 0x88, 0x1E, 0xF0, 0xC7, 0x3B};
    return Below(4) == 0 ? static_cast<uint8_t>(Below(256)) : kAttrs[Below(16)];
  }
  uint8_t Char() {
    static const uint8_t kOdd[] = {' ', 0, 255, 0x03, 0x10, 0xC4, 0xDB, 0x7F};
    return Below(3) == 0 ? kOdd[Below(8)] : static_cast<uint8_t>(Below(256));
  }
  // One call at a time: the order of the draws must not be left to the compiler.
  uint16_t Word() {
    const uint8_t attr = Attr();
    return static_cast<uint16_t>(attr << 8 | Char());
  }
  void Row(Screen& s, int row) {
    for (int c = 0; c < kPcCols;) {
      // The inner loop advances c, and n is at least 1, so the row always fills. The cap keeps the
      // last stretch inside it: at c = 75, n is at most 5.
      const int n = std::min(kPcCols - c, 1 + Below(Below(3) == 0 ? 80 : 10));
      const uint8_t attr = Attr();
      const int kind = Below(3);  // blanks, text, one repeated glyph
      // Drawn for all three kinds, even where it goes unused.
      const uint8_t same = Char();
      for (int i = 0; i < n; ++i, ++c) {
        const uint8_t ch = kind == 0 ? ' ' : kind == 1 ? Char() : same;
        s.cells[row * kPcCols + c] = static_cast<uint16_t>(attr << 8 | ch);
      }
    }
  }
  void Fresh(Screen& s) {
    // The only place where cells is resized, so a new s.rows must be followed by Fresh before
    // anything else indexes the screen.
    s.cells.assign(static_cast<size_t>(s.rows) * kPcCols, 0x0720);
    const uint16_t ground = static_cast<uint16_t>(Attr() << 8 | ' ');
    for (int r = 0; r < s.rows; ++r) {
      const int kind = Below(4);
      if (kind == 0) {
        std::fill_n(&s.cells[r * kPcCols], kPcCols, ground);
      } else if (kind == 1) {
        std::fill_n(&s.cells[r * kPcCols], kPcCols, static_cast<uint16_t>(Attr() << 8 | ' '));
      } else {
        Row(s, r);
      }
    }
  }
  void MoveBlock(Screen& s) {
    // Rows are copied from this snapshot, so overlapping source and target rows cannot spoil each
    // other.
    const std::vector<uint16_t> prev = s.cells;
    // Needs at least two rows. With 25, top is 0..23 and bottom lies between top + 1 and 24; k
    // never exceeds bottom - top, so at least one row really moves.
    const int top = Below(s.rows - 1), bottom = top + 1 + Below(s.rows - top - 1);
    const int k = 1 + Below(std::min(4, bottom - top));
    const bool up = Below(2) == 0;
    for (int i = 0; i <= bottom - top - k; ++i) {
      // With top 5, bottom 9 and k 2, moving up copies rows 7, 8, 9 to 5, 6, 7 and leaves 9 and 8
      // to refill; moving down copies 7, 6, 5 to 9, 8, 7 and leaves 5 and 6.
      const int to = up ? top + i : bottom - i, from = up ? to + k : to - k;
      std::copy_n(&prev[from * kPcCols], kPcCols, &s.cells[to * kPcCols]);
    }
    for (int i = 0; i < k; ++i) {
      const int row = up ? bottom - i : top + i;
      if (Below(2) == 0) {
        std::fill_n(&s.cells[row * kPcCols], kPcCols, static_cast<uint16_t>(Attr() << 8 | ' '));
      } else {
        Row(s, row);
      }
    }
  }
  void Next(Screen& s) {
    switch (Below(8)) {
      case 0:
        // Since C++17 the right side of an assignment is evaluated first, so Word draws before the
        // cell's index does.
        for (int n = 1 + Below(30); n > 0; --n) s.cells[Below(s.rows * kPcCols)] = Word();
        break;
      case 1:
      case 2:
        MoveBlock(s);
        if (Below(2) == 0) s.cells[Below(s.rows * kPcCols)] = Word();
        break;
      case 3:
        for (int n = 1 + Below(5); n > 0; --n) Row(s, Below(s.rows));
        break;
      case 4:
        Fresh(s);
        break;
      case 5: {
        // A stretch of one row changes: the pick list's bar moving.
        const int row = Below(s.rows), col = Below(kPcCols), n = 1 + Below(kPcCols - col);
        const uint8_t attr = Attr();
        for (int i = 0; i < n; ++i) {
          uint16_t& w = s.cells[row * kPcCols + col + i];
          // Keeps the character and replaces only the attribute.
          w = static_cast<uint16_t>(attr << 8 | (w & 0xFF));
        }
        break;
      }
      case 6:
        s.monochrome = Below(3) == 0;
        s.blink = Below(2) == 0;
        break;
      default:
        break;  // the same cells again
    }
    s.no_cells = Below(40) == 0;
    s.cursor = Below(2) == 0;
    // Goes one past the screen on either side: -1 to 25 for 25 rows, and -1 to 80 for the column.
    s.cursor_row = Below(s.rows + 2) - 1;
    s.cursor_col = Below(kPcCols + 2) - 1;
  }
};

Frame AsFrame(const Screen& s) {
  Frame f;
  // The frame points into the screen's own cells, so render it before the screen is changed or
  // destroyed.
  f.cells = s.no_cells ? nullptr : s.cells.data();
  f.rows = s.rows;
  f.monochrome = s.monochrome;
  f.blink = s.blink;
  f.cursor_visible = s.cursor;
  f.cursor_row = s.cursor_row;
  f.cursor_col = s.cursor_col;
  return f;
}

uint64_t Fnv(uint64_t h, const std::string& bytes) {
  for (const unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  // Mixing in the length marks where a frame ends: "ab" then nothing hashes differently from "a"
  // then "b", and an empty frame still counts.
  return (h ^ bytes.size()) * 1099511628211ull;
}

// How often the runs used each way of saving bytes, so the recording is
// known to cover them.
struct Reach {
  int scrolls = 0, erase_lines = 0, erase_chars = 0, clears = 0, total = 0;
  void Count(const std::string& bytes) {
    static const std::regex kScroll("\x1b\\[\\d*;\\d*r|\x1b\\[\\d*[STLM]|\x1b[DM]");
    static const std::regex kEraseChars("\x1b\\[\\d*X");
    // Adds one per frame that contains a match, however many it has.
    scrolls += std::regex_search(bytes, kScroll);
    erase_lines += bytes.find("\x1b[K") != std::string::npos;
    erase_chars += std::regex_search(bytes, kEraseChars);
    clears += bytes.find("\x1b[2J") != std::string::npos;
    ++total;
  }
};

// The hash of every byte one run sends.
uint64_t RunHash(int run, Reach& reach) {
  // Each run has its own seed, so its result does not depend on the runs before it.
  Maker m{std::mt19937(static_cast<uint32_t>(run) * 7919u + 1)};
  static const int kRows[] = {25, 25, 25, 24, 26, 30, 43, 50, 60, 1, 2, 5};
  static const int kCols[] = {80, 80, 80, 79, 81, 100, 132, 40, 20, 1};
  static const int kColours[] = {16, 256, 8, 0, 2, 88};
  static const int kPcRows[] = {25, 25, 43, 50};
  TerminalTraits t;
  t.rows = kRows[m.Below(12)];
  t.cols = kCols[m.Below(10)];
  t.colours = kColours[m.Below(6)];
  t.utf8 = m.Below(5) != 0;
  t.back_colour_erase = m.Below(4) != 0;
  Renderer r(t);
  Screen s;
  s.rows = kPcRows[m.Below(4)];
  m.Fresh(s);
  uint64_t h = 1469598103934665603ull;
  for (int frame = 0; frame < kFramesPerRun; ++frame) {
    if (frame > 0) {
      const int event = m.Below(16);
      if (event == 0) r.Invalidate();
      if (event == 1) {
        // Drawn in its own statement because the order in which function arguments are evaluated
        // is unspecified.
        const int rows = kRows[m.Below(12)];
        r.Resize(rows, kCols[m.Below(10)]);
      }
      if (event == 2) {
        s.rows = kPcRows[m.Below(4)];
        m.Fresh(s);
      }
    }
    Frame f = AsFrame(s);
    // The line the renderer showed by itself when the recording was made.
    std::string notice;
    // Asks the renderer, not t, which keeps the size from before any Resize. A 43-row screen on 25
    // rows gives "Terminal too small: 80x43 needed".
    if (s.rows > r.Traits().rows || r.Traits().cols < kPcCols) {
      notice = "Terminal too small: 80x" + std::to_string(s.rows) + " needed";
    }
    f.notice = notice;
    const std::string bytes = r.Render(f);
    reach.Count(bytes);
    h = Fnv(h, bytes);
    m.Next(s);
  }
  return h;
}

TEST(RendererRecordingTest, SendsTheRecordedBytes) {
  std::vector<uint64_t> got(kRuns);
  Reach reach;
  for (int run = 0; run < kRuns; ++run) got[run] = RunHash(run, reach);
  std::printf("frames %d: scrolls %d, erase to line end %d, erase characters %d, clears %d\n",
              reach.total, reach.scrolls, reach.erase_lines, reach.erase_chars, reach.clears);
  // Floors out of 4000 frames. They do not stop the test, so a recording is still written when one
  // is missed.
  EXPECT_GT(reach.scrolls, 300);
  EXPECT_GT(reach.erase_lines, 350);
  EXPECT_GT(reach.erase_chars, 450);
  EXPECT_GT(reach.clears, 550);
  if (const char* path = std::getenv("VPC_RENDERER_RECORD")) {
    FILE* f = std::fopen(path, "w");
    ASSERT_NE(f, nullptr) << path;
    std::fprintf(f,
                 "// Recorded by renderer_recording_test.cpp: the hash of the bytes of each\n"
                 "// run of random frames.\n#pragma once\n\n#include <cstdint>\n\n"
                 "namespace vpc {\n\ninline constexpr uint64_t kRecordedRuns[] = {\n");
    // The cast matches %llx where uint64_t is another type; the zero padding keeps 16 digits.
    for (const uint64_t h : got) std::fprintf(f, "    0x%016llxull,\n", (unsigned long long)h);
    std::fprintf(f, "};\n\n}  // namespace vpc\n");
    std::fclose(f);
    // Leaves before the comparison, as the table compiled in is still the old one; rebuild to test
    // against the new.
    GTEST_SKIP() << "recorded to " << path;
  }
  // Fatal, because the loop below indexes the table by run.
  ASSERT_EQ(std::size(kRecordedRuns), got.size());
  for (int run = 0; run < kRuns; ++run) EXPECT_EQ(got[run], kRecordedRuns[run]) << "run " << run;
}

}  // namespace
}  // namespace vpc
