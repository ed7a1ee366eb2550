/*
 * Pins the exact escape bytes that the writer appends to a string. Counted operations, cursor
 * moves and margins go straight into the string, while colours and attributes are first built as
 * an Sgr, either from a reset or as a change from an existing cell, and then appended. Expected
 * strings are compared whole, so an extra or missing parameter fails.
 */
#include "platform/posix/terminal/render/ansi_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace vpc::ansi {
namespace {

using render::Cell;
using render::kAny;
using render::kBlink;
using render::kBold;
using render::kDefault;
using render::kReverse;
using render::kUnderline;
using render::MakeCell;

TEST(AnsiWriterTest, CountedOperationsLeaveOutTheDefaultOne) {
  const struct {
    Op op;
    int n;
    const char* bytes;
  } kCases[] = {
      {Op::kUp, 1, "\x1b[A"},
      {Op::kDown, 3, "\x1b[3B"},
      {Op::kForward, 12, "\x1b[12C"},
      {Op::kBack, 2, "\x1b[2D"},
      {Op::kColumn, 61, "\x1b[61G"},
      {Op::kRow, 1, "\x1b[d"},
      {Op::kScrollUp, 1, "\x1b[S"},
      {Op::kScrollDown, 4, "\x1b[4T"},
      {Op::kInsertLines, 2, "\x1b[2L"},
      {Op::kDeleteLines, 1, "\x1b[M"},
      {Op::kEraseChars, 30, "\x1b[30X"},
  };
  for (const auto& c : kCases) {
    // Starting from ">" shows that Append adds at the end and keeps earlier output.
    std::string out = ">";
    Append(out, c.op, c.n);
    EXPECT_EQ(out, std::string(">") + c.bytes);
  }
}

TEST(AnsiWriterTest, CursorPositionAndMargins) {
  // Positions count from 0 but are sent from 1. A trailing 1 is dropped, so {4, 0} gives 5H, but
  // {0, 5} needs its row to hold the place: 1;6H.
  const struct {
    int row, col;
    const char* bytes;
  } kCases[] = {{0, 0, "\x1b[H"}, {4, 0, "\x1b[5H"}, {0, 5, "\x1b[1;6H"}, {22, 40, "\x1b[23;41H"}};
  for (const auto& c : kCases) {
    std::string out;
    AppendCursorTo(out, c.row, c.col);
    EXPECT_EQ(out, c.bytes) << c.row << "," << c.col;
  }
  std::string out;
  AppendMargins(out, 5, 14);
  EXPECT_EQ(out, "\x1b[6;15r");
}

std::string Text(const Sgr& sgr) {
  std::string out;
  sgr.AppendTo(out);
  // Every sequence built here also checks that size() equals the bytes really appended.
  EXPECT_EQ(out.size(), sgr.size());
  return out;
}

TEST(AnsiWriterTest, SgrFromTheTables) {
  EXPECT_EQ(Text(Sgr::Reset(0, kAny, kDefault)), "\x1b[m");
  EXPECT_EQ(Text(Sgr::Reset(0, kDefault, 0)), "\x1b[0;40m");
  // Colour numbers have red and blue swapped against the terminal's: 14 is 8 + 6, and 6 becomes 3,
  // giving 93; background 1 becomes 4, giving 44.
  EXPECT_EQ(Text(Sgr::Reset(kBold | kUnderline, 14, 1)), "\x1b[0;1;4;93;44m");
  EXPECT_EQ(Text(Sgr::Reset(kBlink | kReverse, 4, 12)), "\x1b[0;5;7;31;101m");
  // The longest there is still fits.
  EXPECT_EQ(Text(Sgr::Reset(kBold | kUnderline | kBlink | kReverse, 15, 15)),
            "\x1b[0;1;4;5;7;97;107m");
  EXPECT_EQ(Text(Sgr::Change(MakeCell(0, 0, 0, 0x0F), 0x0F, 0, 15, 15)),
            "\x1b[22;24;25;27;97;107m");

  const Cell blinking_grey_on_black = MakeCell(0, 7, 0, kBlink);
  // Only blink was on, so 25 is the only attribute switched off.
  EXPECT_EQ(Text(Sgr::Change(blinking_grey_on_black, 0x0F, 0, 15, 1)), "\x1b[25;97;44m");
  // Attributes outside `care` and a foreground of kAny are left as they are.
  EXPECT_EQ(Text(Sgr::Change(blinking_grey_on_black, kUnderline | kReverse, 0, kAny, 1)),
            "\x1b[44m");
  EXPECT_EQ(Text(Sgr::Change(MakeCell(0, 7, 0, 0), 0x0F, 0, kDefault, kDefault)), "\x1b[39;49m");
}

}  // namespace
}  // namespace vpc::ansi
