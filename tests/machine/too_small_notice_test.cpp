/*
 * Checks the notice over a table of screen heights and terminal sizes: it is empty when the
 * terminal has at least 80 columns and as many rows as the screen, and otherwise opens with the
 * size needed.
 */
#include "platform/machine/too_small_notice.h"

#include <gtest/gtest.h>

namespace vpc {
namespace {

TEST(TooSmallNoticeTest, SaysTheSizeNeededFirstAndOnlyWhenItDoesNotFit) {
  const struct {
    int pc_rows, term_rows, term_cols;
    // 79x25 fails on columns alone, 80x24 on rows alone.
    const char* notice;
  } kCases[] = {
      {25, 25, 80, ""},
      {25, 60, 200, ""},
      {50, 50, 80, ""},
      {25, 24, 80, "80x25 needed: terminal too small"},
      {25, 25, 79, "80x25 needed: terminal too small"},
      {43, 30, 100, "80x43 needed: terminal too small"},
      {50, 5, 20, "80x50 needed: terminal too small"},
      {25, 1, 1, "80x25 needed: terminal too small"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TooSmallNotice(c.pc_rows, c.term_rows, c.term_cols), c.notice)
        << c.pc_rows << " rows in " << c.term_cols << "x" << c.term_rows;
  }
}

}  // namespace
}  // namespace vpc
