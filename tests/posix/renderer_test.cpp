#include "platform/posix/terminal/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/machine/cp437.h"
#include "tests/support/ansi_colour.h"
#include "tests/support/vterm_screen.h"

namespace vpc {
namespace {

constexpr int kCols = 80;

// A PC screen: rows of 80 video words, blank grey on black to begin with.
struct Screen {
  explicit Screen(int rows = 25, uint16_t fill = 0x0720) : rows(rows), cells(rows * kCols, fill) {}
  void Text(int row, int col, uint8_t attr, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells[row * kCols + col + i] = static_cast<uint16_t>(attr << 8 | uint8_t(text[i]));
    }
  }
  void Fill(int row, int col, int n, uint16_t word) {
    for (int i = 0; i < n; ++i) cells[row * kCols + col + i] = word;
  }
  Frame AsFrame() const {
    Frame f;
    f.cells = cells.data();
    f.rows = rows;
    f.monochrome = monochrome;
    f.blink = blink;
    f.cursor_visible = cursor;
    f.cursor_row = cursor_row;
    f.cursor_col = cursor_col;
    f.notice = notice;
    return f;
  }
  int rows;
  std::vector<uint16_t> cells;
  bool monochrome = false, blink = true, cursor = false;
  int cursor_row = 0, cursor_col = 0;
  std::string notice;  // the last row's line
};

// What the virtual PC shows on the last row of a terminal too small for the
// screen.
void NoticeIfTooSmall(Screen& s, const TerminalTraits& t) {
  s.notice = s.rows > t.rows || t.cols < kCols ? std::to_string(s.rows) + " rows needed" : "";
}

TerminalTraits Traits(int rows = 25, int cols = 80, int colours = 16, bool utf8 = true) {
  TerminalTraits t;
  t.rows = rows;
  t.cols = cols;
  t.colours = colours;
  t.utf8 = utf8;
  return t;
}

// The bytes of `next` after `first` has been shown.
std::string After(Renderer& r, const Screen& first, const Screen& next) {
  r.Render(first.AsFrame());
  return r.Render(next.AsFrame());
}

const char* kClearBlack = "\x1b[?25l\x1b[0;40m\x1b[2J";

// What the terminal should show in (row, col) for the PC screen, written
// from the adapter's rules; `blank` when only the background shows.
tests::Cell Expected(const Screen& s, const TerminalTraits& t, int row, int col, bool& blank) {
  tests::Cell want;
  blank = true;
  if (!s.notice.empty() && row == t.rows - 1) {
    want.ch = col < static_cast<int>(s.notice.size()) ? s.notice[col] : ' ';
    want.reverse = true;
    blank = false;
    return want;
  }
  if (row >= s.rows || col >= kCols) return want;
  const uint16_t word = s.cells[row * kCols + col];
  const uint8_t ch = word & 0xFF, attr = word >> 8;
  want.ch = t.utf8 ? kCp437ToUnicode[ch] : static_cast<char32_t>(kCp437ToAscii[ch]);
  if (s.monochrome) {
    if ((attr & 0x77) == 0) {
      want.ch = ' ';
      return want;
    }
    want.reverse = (attr & 0x70) == 0x70;
    want.underline = !want.reverse && (attr & 7) == 1;
    want.bold = attr & 8;
    want.blink = s.blink && (attr & 0x80);
  } else {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    if (attr & 0x80) {
      if (s.blink) {
        want.blink = true;
      } else {
        bg |= 8;
      }
    }
    if (t.colours <= 8) {
      want.bold = fg & 8;
      if (bg & 8) want.blink = true;
      fg &= 7;
      bg &= 7;
    }
    want.fg = tests::Ansi(fg);
    want.bg = tests::Ansi(bg);
  }
  blank = want.ch == U' ' && !want.reverse && !want.underline;
  return want;
}

// The terminal shows the screen: glyphs, colours, attributes, cursor.
void ExpectShows(const tests::VtermScreen& vt, const Screen& s, const TerminalTraits& t) {
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.cols; ++c) {
      bool blank;
      const tests::Cell want = Expected(s, t, r, c, blank);
      const tests::Cell got = vt.At(r, c);
      bool ok = got.ch == want.ch && got.bg == want.bg && got.reverse == want.reverse &&
                got.underline == want.underline;
      if (blank) {
        if (t.colours <= 8) ok = ok && got.blink == want.blink;
      } else {
        ok = ok && got.fg == want.fg && got.bold == want.bold && got.blink == want.blink;
      }
      if (!ok) {
        ADD_FAILURE() << "cell " << r << "," << c << ": shows U+" << std::hex << int(got.ch)
                      << " fg " << std::dec << got.fg << " bg " << got.bg << " b/u/k/r " << got.bold
                      << got.underline << got.blink << got.reverse << ", wants U+" << std::hex
                      << int(want.ch) << std::dec << " fg " << want.fg << " bg " << want.bg
                      << " b/u/k/r " << want.bold << want.underline << want.blink << want.reverse;
        return;
      }
    }
  }
  const bool visible = s.cursor &&
                       s.cursor_row < std::min(s.rows, t.rows - (s.notice.empty() ? 0 : 1)) &&
                       s.cursor_col < std::min(kCols, t.cols);
  EXPECT_EQ(vt.CursorVisible(), visible);
  if (visible) {
    int row, col;
    vt.Cursor(row, col);
    EXPECT_EQ(row, s.cursor_row);
    EXPECT_EQ(col, s.cursor_col);
  }
}

// No raw control byte but ESC, CR and BS; UTF-8 without C1 code points, or
// ASCII only.
void ExpectCleanBytes(const std::string& bytes, bool utf8) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b < 0x20 || b == 0x7F) {
      ASSERT_TRUE(b == 0x1B || b == '\r' || b == '\b') << "control byte " << int(b) << " at " << i;
    } else if (b >= 0x80) {
      ASSERT_TRUE(utf8) << "8-bit byte in ASCII output at " << i;
      ASSERT_TRUE(b >= 0xC2 && b < 0xF0) << "bad UTF-8 lead " << int(b) << " at " << i;
      const int n = b < 0xE0 ? 1 : 2;
      char32_t u = b & (n == 1 ? 0x1F : 0x0F);
      for (int k = 0; k < n; ++k) {
        ASSERT_LT(i + 1, bytes.size());
        const uint8_t cont = bytes[++i];
        ASSERT_EQ(cont & 0xC0, 0x80);
        u = u << 6 | (cont & 0x3F);
      }
      ASSERT_GE(u, 0xA0u) << "C1 code point";
    }
  }
}

// ---- Golden bytes ----

TEST(RendererTest, FirstFrameClearsWithTheDominantBlank) {
  Screen s;
  s.Text(0, 0, 0x1F, "Hi");
  s.Text(1, 78, 0x07, "ab");
  Renderer r(Traits());
  EXPECT_EQ(r.Render(s.AsFrame()),
            std::string(kClearBlack) + "\x1b[H\x1b[97;44mHi\x1b[2;79H\x1b[37;40mab\x1b[H");
}

TEST(RendererTest, MostlyBlueScreenClearsBlue) {
  Screen s(25, 0x1720);
  s.Text(24, 0, 0x1E, "x");
  Renderer r(Traits());
  EXPECT_EQ(r.Render(s.AsFrame()), "\x1b[?25l\x1b[0;44m\x1b[2J\x1b[25H\x1b[93mx\x1b[H");
}

TEST(RendererTest, UnchangedFrameSendsNothing) {
  Screen s;
  s.Text(3, 3, 0x4E, "same");
  Renderer r(Traits());
  EXPECT_EQ(After(r, s, s), "");
}

TEST(RendererTest, ChangedCellsOnly) {
  Screen a, b;
  a.Text(5, 10, 0x07, "Hello");
  b = a;
  b.Text(5, 10, 0x07, "J");  // first cell
  b.Text(5, 13, 0x07, "p");  // gap of two unchanged cells: printed again
  b.Text(9, 70, 0x07, "Z");  // far away: absolute move
  Renderer r(Traits());
  r.Render(a.AsFrame());
  // From the top-left corner, where the hidden cursor rests, and back there.
  EXPECT_EQ(r.Render(b.AsFrame()), "\x1b[6;11HJelp\x1b[10;71HZ\x1b[H");
}

TEST(RendererTest, CheapestCursorMoves) {
  const struct {
    int row, col;
    const char* bytes;  // from (10, 11), just after the "A" at (10, 10)
  } kCases[] = {
      {10, 14, "   "},          // over blanks the pen shows: print them again
      {10, 9, "\b\b"},          // back a little
      {10, 0, "\r"},            // line start
      {11, 11, "\x1b[B"},       // just below
      {11, 0, "\r\x1b[B"},      // next line start
      {7, 11, "\x1b[3A"},       // up
      {0, 0, "\x1b[H"},         // home
      {22, 40, "\x1b[23;41H"},  // elsewhere
      {10, 60, "\x1b[61G"},     // far along the row
  };
  for (const auto& c : kCases) {
    Screen a;
    a.Text(10, 10, 0x07, "A");
    a.cursor = true;
    a.cursor_row = 10;
    a.cursor_col = 11;
    Screen b = a;
    b.cursor_row = c.row;
    b.cursor_col = c.col;
    Renderer r(Traits());
    EXPECT_EQ(After(r, a, b), c.bytes) << c.row << "," << c.col;
  }
  // Over cells another pen drew: skip them.
  Screen a;
  a.Text(10, 10, 0x07, "A");
  a.Text(10, 11, 0x1F, "bc");
  a.cursor = true;
  a.cursor_row = 10;
  a.cursor_col = 13;
  Screen b = a;
  b.Text(10, 10, 0x07, "Z");
  Renderer r(Traits());
  r.Render(a.AsFrame());
  EXPECT_EQ(r.Render(b.AsFrame()), "\b\b\b\x1b[37;40mZ\x1b[2C");
}

TEST(RendererTest, ColourChangeSendsWhatChanged) {
  Screen a, b, c, d;
  a.Text(2, 2, 0x1F, "X");
  b.Text(2, 2, 0x1E, "X");  // foreground only
  c.Text(2, 2, 0x2E, "X");  // background only
  d.Text(2, 2, 0x9E, "X");  // blink on
  Renderer r(Traits());
  r.Render(a.AsFrame());
  EXPECT_EQ(r.Render(b.AsFrame()), "\x1b[3;3H\x1b[93mX\x1b[H");
  EXPECT_EQ(r.Render(c.AsFrame()), "\x1b[3;3H\x1b[42mX\x1b[H");
  EXPECT_EQ(r.Render(d.AsFrame()), "\x1b[3;3H\x1b[5;44mX\x1b[H");
  EXPECT_EQ(r.Render(a.AsFrame()), "\x1b[3;3H\x1b[25;97mX\x1b[H");
  EXPECT_EQ(r.Render(Screen().AsFrame()), "\x1b[40m\x1b[2J");  // cheaper than going there
}

TEST(RendererTest, ColourTable) {
  // BIOS colours to ANSI: red and blue swapped, 8..15 the bright codes.
  const char* kFg[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                         "90", "94", "92", "96", "91", "95", "93", "97"};
  const char* kBg[16] = {"40",  "44",  "42",  "46",  "41",  "45",  "43",  "47",
                         "100", "104", "102", "106", "101", "105", "103", "107"};
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      Screen s(25, 0x0720);
      s.blink = false;  // bit 7: bright background
      s.Text(0, 0, static_cast<uint8_t>(bg << 4 | fg), "#");
      Renderer r(Traits());
      const std::string bytes = r.Render(s.AsFrame());
      const std::string want = bg == 0 ? std::string("\x1b[") + kFg[fg] + "m#"
                                       : std::string("\x1b[") + kFg[fg] + ";" + kBg[bg] + "m#";
      EXPECT_EQ(bytes, std::string(kClearBlack) + "\x1b[H" + want + "\b") << fg << "," << bg;
    }
  }
}

TEST(RendererTest, RowChange) {
  Screen a, b;
  a.Text(4, 0, 0x17, std::string(80, ' '));
  b = a;
  b.Text(4, 0, 0x17, " Form Feed");
  b.Text(4, 20, 0x4F, " Line Feed ");
  Renderer r(Traits());
  // The unchanged blank at column 0 is cheaper to print again than to skip;
  // the bar's leading blank takes the text's pen at once.
  EXPECT_EQ(After(r, a, b), "\x1b[4B \x1b[37mForm Feed\x1b[21G\x1b[97;41m Line Feed \x1b[H");
}

TEST(RendererTest, EraseToLineEndWithItsBackground) {
  Screen a, b;
  a.Text(3, 0, 0x1F, std::string(80, 'x'));
  b = a;
  b.Fill(3, 5, 75, 0x1720);  // blue blanks to the end
  Renderer r(Traits());
  // The pen is already blue-backed: no SGR before EL.
  EXPECT_EQ(After(r, a, b), "\x1b[4;6H\x1b[K\x1b[H");

  Screen c = b;
  c.Fill(3, 40, 40, 0x4720);  // red blanks: SGR first
  EXPECT_EQ(r.Render(c.AsFrame()), "\x1b[4;41H\x1b[41m\x1b[K\x1b[H");
}

TEST(RendererTest, EraseCharactersInsideARow) {
  Screen a, b;
  a.Text(6, 0, 0x07, std::string(60, 'x'));
  b = a;
  b.Fill(6, 10, 30, 0x0720);
  Renderer r(Traits());
  EXPECT_EQ(After(r, a, b), "\x1b[7;11H\x1b[30X\x1b[H");
}

// A list that moves a row scrolls the terminal's region and draws only the
// row that comes in.
TEST(RendererTest, AListThatMovesARowScrollsItsRegion) {
  struct List {
    int top, rows, col;
    uint8_t attr;
    const char *before, *after;  // around each item's number
    Screen From(int first) const {
      Screen s;
      for (int i = 0; i < rows; ++i)
        s.Text(top + i, col, attr, before + std::to_string(first + i) + after);
      return s;
    }
  };
  const List kItems{5, 10, 30, 0x17, " Item number ", " "};
  const List kLines{10, 8, 0, 0x07, "Line ", ""};
  const struct {
    const char* name;
    List list;
    int from, to;  // the first item shown before and after
    int colours;
    const char* bytes;
  } kCases[] = {
      // Rows 5..14 move up and a new item comes in below: black for the row
      // that opens, region rows 6..15 (1-based), scroll up, then row 15.
      {"up", kItems, 1, 2, 16,
       "\x1b[40m\x1b[6;15r\x1b[S\x1b[r\x1b[15;31H\x1b[44m Item number 11 \x1b[H"},
      // The pen (grey on black) fits both the opened row and the text.
      {"down", kLines, 5, 4, 16, "\x1b[11;18r\x1b[T\x1b[r\x1b[11HLine 4\x1b[H"},
      // The Linux console has no SU: an index at the region's foot.
      {"up without SU", kItems, 1, 2, 8,
       "\x1b[40m\x1b[6;15r\x1b[15H\x1b"
       "D\x1b[r\x1b[15;31H\x1b[44m Item number 11 \x1b[H"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Renderer r(Traits(25, 80, c.colours));
    EXPECT_EQ(After(r, c.list.From(c.from), c.list.From(c.to)), c.bytes);
  }
}

TEST(RendererTest, CursorHiddenAndShown) {
  Screen s;
  Renderer r(Traits());
  EXPECT_EQ(r.Render(s.AsFrame()), std::string(kClearBlack) + "\x1b[H");  // resting top-left
  s.cursor = true;
  s.cursor_row = 24;
  s.cursor_col = 0;
  EXPECT_EQ(r.Render(s.AsFrame()), "\x1b[25H\x1b[?25h");
  s.cursor_col = 3;
  EXPECT_EQ(r.Render(s.AsFrame()), "   ");  // printing the blanks again is cheapest
  s.cursor = false;
  EXPECT_EQ(r.Render(s.AsFrame()), "\x1b[?25l\x1b[H");
  EXPECT_EQ(r.Render(s.AsFrame()), "");
}

TEST(RendererTest, MonochromeAttributes) {
  const struct {
    uint8_t attr;
    const char* bytes;  // after the clear with the terminal's colours
  } kCases[] = {
      {0x07, "\x1b[HA\b"},           // normal
      {0x0F, "\x1b[H\x1b[1mA\b"},    // intense
      {0x01, "\x1b[H\x1b[4mA\b"},    // underline
      {0x09, "\x1b[H\x1b[1;4mA\b"},  // intense underline
      {0x70, "\x1b[H\x1b[7mA\b"},    // reverse
      {0x87, "\x1b[H\x1b[5mA\b"},    // blink
      {0x00, "\x1b[H"},              // invisible: stays blank
      {0x08, "\x1b[H"},
      {0x80, "\x1b[H"},
      {0x88, "\x1b[H"},
  };
  for (const auto& c : kCases) {
    Screen s;
    s.monochrome = true;
    s.Text(0, 0, c.attr, "A");
    Renderer r(Traits(25, 80, 0));
    EXPECT_EQ(r.Render(s.AsFrame()), std::string("\x1b[?25l\x1b[m\x1b[2J") + c.bytes)
        << std::hex << int(c.attr);
  }
  // Bit 7 without blink shows nothing more on a monochrome screen.
  Screen s;
  s.monochrome = true;
  s.blink = false;
  s.Text(0, 0, 0x87, "A");
  Renderer r(Traits(25, 80, 0));
  EXPECT_EQ(r.Render(s.AsFrame()), "\x1b[?25l\x1b[m\x1b[2J\x1b[HA\b");
}

TEST(RendererTest, EightColoursBrightAsBoldAndBlink) {
  Screen s;
  s.blink = false;
  s.Text(0, 0, 0x1E, "A");  // yellow on blue: bold brown
  s.Text(0, 1, 0xC7, "B");  // grey on bright red: blink red
  s.Text(0, 2, 0xC0, " ");  // a bright blank needs blink too
  Renderer r(Traits(25, 80, 8));
  EXPECT_EQ(r.Render(s.AsFrame()),
            std::string(kClearBlack) + "\x1b[H\x1b[1;33;44mA\x1b[0;5;37;41mB \r");
}

TEST(RendererTest, AsciiFallback) {
  Screen s;
  s.Text(0, 0, 0x07, "\xDA\xC4\xBF\x10\x19\xFB\x82");
  Renderer r(Traits(25, 80, 16, false));
  EXPECT_EQ(r.Render(s.AsFrame()), std::string(kClearBlack) + "\x1b[H\x1b[37m+-+>vve\r");
}

TEST(RendererTest, Utf8Glyphs) {
  Screen s;
  s.Text(0, 0, 0x07, std::string("\x00\x10\x11\x18\x19\x7F\xFB\xFF", 8));
  Renderer r(Traits());
  EXPECT_EQ(r.Render(s.AsFrame()), std::string(kClearBlack) + "\x1b[1;2H\x1b[37m►◄↑↓⌂√\r");
}

TEST(RendererTest, PlacesTheCursorAfreshAfterAnEmojiCapableGlyph) {
  Screen s;
  s.Text(0, 0, 0x07, "\x03x");  // a heart, wide in some fonts
  Renderer r(Traits());
  EXPECT_EQ(r.Render(s.AsFrame()), std::string(kClearBlack) + "\x1b[H\x1b[37m♥\x1b[2Gx\r");
}

TEST(RendererTest, ClearsWhenTheScreenEmpties) {
  Screen a, b;
  for (int row = 0; row < 25; ++row) a.Text(row, 0, 0x1F, std::string(80, 'x'));
  Renderer r(Traits());
  EXPECT_EQ(After(r, a, b), "\x1b[40m\x1b[2J");
}

TEST(RendererTest, NoticeOnTheLastRow) {
  Screen s;
  s.Text(0, 0, 0x07, "Top");
  s.Text(20, 0, 0x07, "Hidden");
  Renderer r(Traits(20, 40));
  const std::string msg = "80x25 needed: terminal too small";
  s.notice = msg;
  EXPECT_EQ(r.Render(s.AsFrame()), std::string(kClearBlack) + "\x1b[H\x1b[37mTop\x1b[20H\x1b[0;7m" +
                                       msg + std::string(40 - msg.size(), ' ') + "\x1b[H");
}

// While the PC's cursor is hidden, the terminal's rests in the top-left
// corner after every frame: a window that shrinks then scrolls nothing (a
// cursor left low would have xterm and st push the shell's text away).
TEST(RendererTest, TheHiddenCursorRestsTopLeft) {
  Screen s;
  Renderer r(Traits());
  tests::VtermScreen vt(25, 80);
  const auto rests_top_left = [&] {
    int row = -1, col = -1;
    vt.Cursor(row, col);
    return row == 0 && col == 0;
  };
  s.Text(23, 10, 0x1F, "a bar low on the screen");
  vt.Feed(r.Render(s.AsFrame()));
  EXPECT_TRUE(rests_top_left());
  s.Text(24, 79, 0x4F, "Z");  // the last cell: the cursor waits to wrap there
  vt.Feed(r.Render(s.AsFrame()));
  EXPECT_TRUE(rests_top_left());
  s.notice = "a notice on the last row";
  vt.Feed(r.Render(s.AsFrame()));
  EXPECT_TRUE(rests_top_left());
  s.cursor = true;  // shown: where the PC has it
  s.cursor_row = 20;
  s.cursor_col = 5;
  vt.Feed(r.Render(s.AsFrame()));
  int row = -1, col = -1;
  vt.Cursor(row, col);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(col, 5);
  s.cursor = false;
  vt.Feed(r.Render(s.AsFrame()));
  EXPECT_TRUE(rests_top_left());
}

TEST(RendererTest, LargerTerminalShowsTheScreenTopLeft) {
  Screen s;
  s.Text(24, 79, 0x1F, "Z");
  Renderer r(Traits(30, 100));
  tests::VtermScreen vt(30, 100);
  vt.Feed(r.Render(s.AsFrame()));
  EXPECT_EQ(vt.At(24, 79).ch, U'Z');
  EXPECT_EQ(vt.At(24, 79).bg, 4);
  EXPECT_EQ(vt.At(24, 78).bg, 0);   // the PC's black
  EXPECT_EQ(vt.At(24, 80).bg, -1);  // outside: the terminal's own
  EXPECT_EQ(vt.At(29, 0).bg, -1);
}

// A terminal that says it is enormous: the PC screen is drawn top left all
// the same, with what is kept of the terminal bounded.
TEST(RendererTest, AnEnormousTerminalIsDrawnAsALargeOne) {
  Screen s;
  s.Text(24, 79, 0x1F, "Z");
  const std::pair<int, int> kSizes[] = {{65535, 65535}, {10000, 10000}, {65535, 80}, {25, 65535}};
  for (const auto& [rows, cols] : kSizes) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    Renderer r(Traits(25, 80));
    r.Resize(rows, cols);
    const std::string bytes = r.Render(s.AsFrame());
    EXPECT_LT(bytes.size(), 16384u);
    tests::VtermScreen vt(60, 120);
    vt.Feed(bytes);
    EXPECT_EQ(vt.At(24, 79).ch, U'Z');
    EXPECT_EQ(vt.At(24, 79).bg, 4);
    EXPECT_EQ(r.Render(s.AsFrame()), "");
  }
}

TEST(RendererTest, InvalidateAndResizeRedrawEverything) {
  Screen s;
  s.Text(1, 1, 0x07, "A");
  Renderer r(Traits());
  const std::string first = r.Render(s.AsFrame());
  EXPECT_EQ(r.Render(s.AsFrame()), "");
  r.Invalidate();
  EXPECT_EQ(r.Render(s.AsFrame()), first);
  r.Resize(30, 90);
  EXPECT_EQ(r.Traits().rows, 30);
  EXPECT_EQ(r.Traits().cols, 90);
  tests::VtermScreen vt(30, 90);
  vt.Feed("\x1b[41;4m" + std::string(30 * 90, 'x'));  // whatever was there before
  vt.Feed(r.Render(s.AsFrame()));
  ExpectShows(vt, s, r.Traits());
}

// The background an SGR sequence leaves ("" parameters: reset), -1 default.
int BackgroundAfter(const std::string& params, int bg) {
  size_t i = 0;
  do {
    const size_t end = std::min(params.find(';', i), params.size());
    const int code = end > i ? std::stoi(params.substr(i, end - i)) : 0;
    if (code == 0 || code == 49) bg = -1;
    if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) bg = code;
    i = end + 1;
  } while (i <= params.size());
  return bg;
}

// Every erase or scroll in the bytes happens with the default background.
void ExpectErasesInDefaultColours(const std::string& bytes, int& bg) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0x1B || i + 1 >= bytes.size()) continue;
    if (bytes[i + 1] == 'D' || bytes[i + 1] == 'M') {
      EXPECT_EQ(bg, -1) << "scroll with background " << bg;
      continue;
    }
    if (bytes[i + 1] != '[') continue;
    size_t end = i + 2;
    while (end < bytes.size() && (isdigit(bytes[end]) || bytes[end] == ';' || bytes[end] == '?'))
      ++end;
    ASSERT_LT(end, bytes.size());
    const std::string params = bytes.substr(i + 2, end - i - 2);
    const char final = bytes[end];
    if (final == 'm') bg = BackgroundAfter(params, bg);
    if (std::string("KXJSTLM").find(final) != std::string::npos) {
      EXPECT_EQ(bg, -1) << "erase " << final << " with background " << bg;
    }
    i = end;
  }
}

// ---- Any frame after any frame ----

struct Palette {
  std::mt19937& rng;
  int Below(int n) { return static_cast<int>(rng() % n); }
  uint8_t Attr() {
    static const uint8_t kAttrs[] = {0x07, 0x07, 0x17, 0x17, 0x4F, 0x70, 0x01, 0x09,
                                     0x0F, 0x8E, 0x00, 0x88, 0x1F, 0xF0, 0xC7, 0x3B};
    return Below(4) == 0 ? static_cast<uint8_t>(Below(256)) : kAttrs[Below(16)];
  }
  uint8_t Char() {
    static const uint8_t kBlanks[] = {' ', ' ', 0, 255};
    return Below(2) == 0 ? kBlanks[Below(4)] : static_cast<uint8_t>(Below(256));
  }
  void Row(Screen& s, int row) {
    for (int c = 0; c < kCols;) {
      const int n = std::min(kCols - c, 1 + Below(Below(3) == 0 ? 80 : 12));
      const uint8_t attr = Attr();
      const bool blank = Below(2) == 0;
      for (int i = 0; i < n; ++i, ++c) {
        s.cells[row * kCols + c] = static_cast<uint16_t>(attr << 8 | (blank ? ' ' : Char()));
      }
    }
  }
  Screen Fresh(int rows) {
    Screen s(rows);
    for (int r = 0; r < rows; ++r) {
      if (Below(3) == 0) {
        s.Fill(r, 0, kCols, static_cast<uint16_t>(Attr() << 8 | ' '));
      } else {
        Row(s, r);
      }
    }
    return s;
  }
  // The next screen: a few cells, a block of rows moved, blank rows, a new
  // screen, another adapter setting, the cursor elsewhere.
  Screen Next(const Screen& prev) {
    Screen s = prev;
    switch (Below(6)) {
      case 0:
        for (int n = 1 + Below(20); n > 0; --n) {
          s.cells[Below(s.rows * kCols)] = static_cast<uint16_t>(Attr() << 8 | Char());
        }
        break;
      case 1:
      case 2: {
        const int top = Below(s.rows - 1), bottom = top + 1 + Below(s.rows - top - 1);
        const int k = 1 + Below(std::min(3, bottom - top));
        const bool up = Below(2) == 0;
        for (int i = 0; i <= bottom - top - k; ++i) {
          const int to = up ? top + i : bottom - i, from = up ? to + k : to - k;
          std::copy_n(&prev.cells[from * kCols], kCols, &s.cells[to * kCols]);
        }
        for (int i = 0; i < k; ++i) Row(s, up ? bottom - i : top + i);
        if (Below(2) == 0)
          s.cells[Below(s.rows * kCols)] = static_cast<uint16_t>(Attr() << 8 | Char());
        break;
      }
      case 3:
        for (int n = 1 + Below(5); n > 0; --n)
          s.Fill(Below(s.rows), 0, kCols, static_cast<uint16_t>(Attr() << 8 | ' '));
        break;
      case 4:
        s = Fresh(prev.rows);
        break;
      default:
        s.monochrome = Below(3) == 0;
        s.blink = Below(2) == 0;
        break;
    }
    s.cursor = Below(2) == 0;
    s.cursor_row = Below(s.rows);
    s.cursor_col = Below(kCols);
    return s;
  }
};

TEST(RendererPropertyTest, WithoutBackColourEraseOnlyDefaultColoursAreErased) {
  std::mt19937 rng(7);
  Palette p{rng};
  for (int run = 0; run < 40; ++run) {
    TerminalTraits t = Traits(25, p.Below(2) == 0 ? 80 : 100);
    t.back_colour_erase = false;
    Renderer r(t);
    tests::VtermScreen vt(t.rows, t.cols);
    Screen s = p.Fresh(25);
    int bg = -2;  // unknown at first
    for (int frame = 0; frame < 6; ++frame) {
      SCOPED_TRACE("run " + std::to_string(run) + " frame " + std::to_string(frame));
      NoticeIfTooSmall(s, t);
      const std::string bytes = r.Render(s.AsFrame());
      ExpectErasesInDefaultColours(bytes, bg);
      vt.Feed(bytes);
      ExpectShows(vt, s, t);
      if (HasFailure()) return;
      s = p.Next(s);
    }
  }
}

TEST(RendererPropertyTest, AnyFrameAfterAnyFrameShowsTheNewFrame) {
  std::mt19937 rng(20240601);
  Palette p{rng};
  // How often each way of saving bytes was used, so the runs are known to
  // reach them.
  const std::regex kScroll("\x1b\\[\\d*;\\d*r|\x1b\\[\\d*[STLM]|\x1b[DM]");
  const std::regex kEraseLine("\x1b\\[K"), kEraseChars("\x1b\\[\\d*X");
  int scrolls = 0, erase_lines = 0, erase_chars = 0;
  for (int run = 0; run < 250; ++run) {
    static const int kTermRows[] = {25, 25, 25, 24, 30, 50, 1};
    static const int kTermCols[] = {80, 80, 80, 60, 100};
    static const int kColours[] = {16, 256, 8};
    static const int kPcRows[] = {25, 25, 43, 50};
    const TerminalTraits t =
        Traits(kTermRows[p.Below(7)], kTermCols[p.Below(5)], kColours[p.Below(3)], p.Below(5) != 0);
    const int pc_rows = kPcRows[p.Below(4)];
    Renderer r(t);
    tests::VtermScreen vt(t.rows, t.cols);
    Screen s = p.Fresh(pc_rows);
    for (int frame = 0; frame < 6; ++frame) {
      SCOPED_TRACE("run " + std::to_string(run) + " frame " + std::to_string(frame) + " terminal " +
                   std::to_string(t.rows) + "x" + std::to_string(t.cols) + " colours " +
                   std::to_string(t.colours) + (t.utf8 ? " utf8" : " ascii") + " pc rows " +
                   std::to_string(pc_rows));
      if (frame > 0 && p.Below(8) == 0) {
        r.Invalidate();
        vt.Feed("\x1b[0;43;1;4;7m\x1b[2J\x1b[5;5HJunk\x1b[?25h");  // what another program left
      }
      NoticeIfTooSmall(s, t);
      const std::string bytes = r.Render(s.AsFrame());
      ExpectCleanBytes(bytes, t.utf8);
      scrolls += std::regex_search(bytes, kScroll);
      erase_lines += std::regex_search(bytes, kEraseLine);
      erase_chars += std::regex_search(bytes, kEraseChars);
      vt.Feed(bytes);
      ExpectShows(vt, s, t);
      if (HasFailure()) return;
      s = p.Next(s);
    }
  }
  EXPECT_GT(scrolls, 50);
  EXPECT_GT(erase_lines, 200);
  EXPECT_GT(erase_chars, 100);
}

}  // namespace
}  // namespace vpc
