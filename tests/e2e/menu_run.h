// What the end-to-end tests of p2200menu and kx1180menu share: the two
// programs and their windows, a run in a pseudo-terminal with LPT1 mapped to
// a file of its own, and the screens written down in tests/fixtures (the
// same expectation the DOS tests hold real DOS to).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogues/catalogue.h"
#include "printer_table.h"
#include "tests/support/ansi_colour.h"
#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_expect.h"
#include "tests/support/test_case.h"

namespace e2e {

// The terminal, its keys and its checks come from tests/support.
using tests::AfterLeaving;
using tests::Ansi;
using tests::CaseName;
using tests::Cell;
using tests::DetachedRun;
using tests::ExpectTerminalGivenBack;
using tests::FileExists;
using tests::kCtrlC;
using tests::kDown;
using tests::kEnd;
using tests::kEnter;
using tests::kEsc;
using tests::kSpace;
using tests::kUp;
using tests::kWaitMs;
using tests::NowMs;
using tests::PtyTerminal;
using tests::ReadFile;
using tests::ReplayUntilLeft;
using tests::RunDetached;
using tests::RunOptions;
using tests::SgrMouse;
using tests::TempDir;
using tests::Times;

// One program and where its window stands (1-based columns and rows).
struct MenuProgram {
  const char* name;
  const char* path;
  const CommandCatalogue* catalogue;
  int left, right;
  const char* title;  // as the top frame line shows it
  const char* first_screen;
  const char* list;  // the fixture of its entries, in --list form
  // printermenu's argument: the catalogue file it shows; null for a printer's program.
  const char* file = nullptr;
};
constexpr int kTop = 2, kBottom = 23;  // 20 item rows from row 3

// The bytes entry i (1-based) sends, from the catalogue itself.
inline std::string EntryBytes(const CommandCatalogue& catalogue, int i) {
  ControlSequence seq = BuildSequence(catalogue, static_cast<uint8_t>(i));
  return std::string(reinterpret_cast<const char*>(seq.chars), seq.Length());
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// `n` cells of a row from a column (both 1-based), as UTF-8.
inline std::string CellsText(const PtyTerminal& t, int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += t.CellAt(row - 1, c - 1).glyph;
  return s;
}

// Rows 1 to 25 blank in the terminal's own colours as the program left
// them: a terminal without an alternate screen keeps nothing of the run.
inline void ExpectCleared(const PtyTerminal& run) {
  PtyTerminal shown;
  ReplayUntilLeft(run, shown);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      Cell c = shown.CellAt(row, col);
      ASSERT_TRUE(c.glyph == " " && c.bg == -1 && c.fg == -1)
          << "row " << row + 1 << " col " << col + 1 << "\n"
          << shown.ScreenText();
    }
  }
}

// One program in an 80x25 pseudo-terminal (unless told otherwise) whose LPT1
// is a fresh file (unless `lpt1` names another target), started through the
// command `through` when one is given (e.g. prlimit and its options).
class MenuRun {
 public:
  explicit MenuRun(const MenuProgram& program, std::map<std::string, std::string> env = {},
                   RunOptions options = {}, std::string lpt1 = "",
                   std::vector<std::string> through = {})
      : program_(program) {
    lpt1_ = lpt1.empty() ? dir_.Path() + "/lpt1.out" : lpt1;
    options.env = std::move(env);
    options.env["LPT1"] = lpt1_;
    through.push_back(program.path);
    if (program.file != nullptr) through.push_back(program.file);
    started_ = pty.Start(through, options);
  }

  // The first page has been drawn in full.
  bool Ready() {
    return started_ && pty.WaitFor([&] { return FrameShown(pty); }, kWaitMs);
  }
  bool FrameShown(const PtyTerminal& t) const {
    return t.CellAt(kBottom - 1, program_.right - 1).glyph == "┘" &&
           t.RowText(kTop - 1).find(program_.title) != std::string::npos;
  }
  // Types keys and waits for the program to end.
  bool Finish(const std::string& keys) {
    pty.Send(keys);
    return pty.WaitForEnd(kWaitMs);
  }

  // The item row (1-based screen row) the bar is on, 0 when none.
  int BarRow(int bar_background = Ansi(4)) const {
    for (int row = kTop + 1; row < kBottom; ++row) {
      if (pty.CellAt(row - 1, program_.left).bg == bar_background) return row;
    }
    return 0;
  }
  bool WaitForBarRow(int row) {
    return pty.WaitFor([&] { return BarRow() == row; }, kWaitMs);
  }

  const std::string& Lpt1() const { return lpt1_; }
  std::string Sent() const { return ReadFile(lpt1_); }
  const std::string& Dir() const { return dir_.Path(); }

  PtyTerminal pty;

 private:
  MenuProgram program_;
  TempDir dir_;
  std::string lpt1_;
  bool started_ = false;
};

// A screen as tests/fixtures writes it down: per row its glyphs and one
// colour letter per cell, and the attribute byte of each letter on a colour
// and on a monochrome display.
struct Fixture {
  std::vector<std::vector<std::string>> glyphs;  // [row][col], UTF-8
  std::vector<std::string> letters;              // [row][col]
  std::map<char, int> colour, mono;
};

inline std::vector<std::string> SplitUtf8(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

inline bool LoadFixture(const std::string& name, Fixture& f) {
  std::ifstream in(std::string(FIXTURES) + "/" + name);
  std::string line;
  bool chars_next = true;
  while (std::getline(in, line)) {
    if (line.rfind("colour ", 0) == 0 || line.rfind("mono ", 0) == 0) {
      std::istringstream words(line);
      std::string which, letter, hex;
      words >> which;
      while (words >> letter >> hex) {
        (which == "mono" ? f.mono : f.colour)[letter[0]] = std::stoi(hex, nullptr, 16);
      }
    } else if (line.size() > 2 && line.front() == '|' && line.back() == '|') {
      std::string body = line.substr(1, line.size() - 2);
      if (chars_next) {
        f.glyphs.push_back(SplitUtf8(body));
      } else {
        f.letters.push_back(body);
      }
      chars_next = !chars_next;
    }
  }
  return f.glyphs.size() == 25 && f.letters.size() == 25;
}

#ifndef PROGRAM_SUFFIX
#define PROGRAM_SUFFIX ""  // ".exe" for the Windows programs
#endif

// A printer of the table (cmake/printers.cmake) as the tests meet it: its
// window's columns are where its first screen's frame stands.
inline MenuProgram DescribeProgram(const char* name, const char* model, const char* stem,
                                   const CommandCatalogue* catalogue) {
  static std::deque<std::string> text;  // paths, titles and file names live on
  MenuProgram p{name,
                text.emplace_back(std::string(PROGRAM_DIR) + "/" + name + PROGRAM_SUFFIX).c_str(),
                catalogue,
                0,
                0,
                text.emplace_back(std::string("[ ") + model + " ]").c_str(),
                text.emplace_back(std::string(stem) + "_first_screen.txt").c_str(),
                text.emplace_back(std::string(stem) + "_list.txt").c_str()};
  Fixture first;
  if (LoadFixture(p.first_screen, first)) {
    const std::vector<std::string>& top = first.glyphs[kTop - 1];
    for (int col = 0; col < static_cast<int>(top.size()); ++col) {
      if (top[col] == "┌") p.left = col + 1;
      if (top[col] == "┐") p.right = col + 1;
    }
  }
  return p;
}

inline std::vector<MenuProgram> TablePrograms() {
  std::vector<MenuProgram> programs;
#define PRINTER_ROW(program, model, stem, dos, catalogue) \
  programs.push_back(DescribeProgram(program, model, stem, &catalogue));
  PRINTERMENU_PRINTER_ROWS
#undef PRINTER_ROW
  return programs;
}

// Every printer's program, in the table's order.
inline const std::vector<MenuProgram> kPrograms = TablePrograms();

enum class Display { kColour, kEightColours, kMono };

// Whether a terminal cell shows what the attribute byte `attr` means on the
// display: colours (bright foreground as bold on eight colours), or on a
// monochrome display intensity as bold, 70h as reverse, 01h as underline.
// A blank's foreground does not show and is not compared.
inline bool CellShows(const Cell& c, int attr, Display display, std::string& why) {
  const bool blank = c.glyph == " ";
  std::ostringstream w;
  if (display == Display::kMono) {
    bool reverse = (attr & 0x70) == 0x70;
    bool underline = !reverse && (attr & 7) == 1;
    if (c.fg != -1 || c.bg != -1) w << "colours " << c.fg << "/" << c.bg << " ";
    if (c.reverse != reverse) w << "reverse " << c.reverse << " ";
    if (c.underline != underline) w << "underline " << c.underline << " ";
    if (!blank && c.bold != ((attr & 8) != 0)) w << "bold " << c.bold << " ";
  } else {
    bool eight = display == Display::kEightColours;
    int fg = eight ? Ansi(attr & 7) : Ansi(attr & 15);
    if (c.bg != Ansi((attr >> 4) & 7)) w << "background " << c.bg << " ";
    if (!blank && c.fg != fg) w << "foreground " << c.fg << " ";
    if (!blank && c.bold != (eight && (attr & 8) != 0)) w << "bold " << c.bold << " ";
    if (c.reverse || c.underline) w << "reverse/underline ";
  }
  why = w.str();
  return why.empty();
}

// Every cell of the terminal against the fixture; the first few mismatches
// are reported.
inline int CountMismatches(const PtyTerminal& t, const Fixture& f, Display display,
                           std::string* report = nullptr) {
  const std::map<char, int>& attrs = display == Display::kMono ? f.mono : f.colour;
  int bad = 0;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      Cell c = t.CellAt(row, col);
      const std::string& want = f.glyphs[row][col];
      std::string why;
      if (c.glyph != want) why = "glyph '" + c.glyph + "' not '" + want + "' ";
      std::string colour_why;
      if (!CellShows(c, attrs.at(f.letters[row][col]), display, colour_why)) why += colour_why;
      if (why.empty()) continue;
      if (report && bad < 8) {
        *report += "row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + ": " +
                   why + "\n";
      }
      ++bad;
    }
  }
  return bad;
}

// Waits for the screen to match the fixture, then says where it does not.
inline void ExpectScreen(PtyTerminal& t, const std::string& fixture, Display display) {
  Fixture f;
  ASSERT_TRUE(LoadFixture(fixture, f)) << fixture;
  t.WaitFor([&] { return CountMismatches(t, f, display) == 0; }, kWaitMs);
  std::string report;
  EXPECT_EQ(CountMismatches(t, f, display, &report), 0) << fixture << "\n"
                                                        << report << t.ScreenText();
}

}  // namespace e2e
