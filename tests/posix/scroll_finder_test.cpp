#include "platform/posix/terminal/render/scroll_finder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vpc::render {
namespace {

constexpr int kCols = 4;

// Rows of four cells, each row its own number.
std::vector<Cell> Rows(std::vector<int> numbers) {
  std::vector<Cell> cells;
  for (const int n : numbers) {
    for (int c = 0; c < kCols; ++c)
      cells.push_back(MakeCell(static_cast<uint8_t>('a' + n), 7, 0, 0));
  }
  return cells;
}

TEST(ScrollFinderTest, FindsTheBlockThatMovedAndHowFar) {
  const struct {
    std::vector<int> shown, target;
    int top, bottom, shift, score;
  } kCases[] = {
      // Rows 1..4 move up one, a new row comes in at 4.
      {{0, 1, 2, 3, 4, 5}, {0, 2, 3, 4, 9, 5}, 1, 4, 1, 3},
      // The whole screen down two.
      {{0, 1, 2, 3, 4, 5}, {8, 9, 0, 1, 2, 3}, 0, 5, -2, 4},
  };
  for (const auto& c : kCases) {
    const std::vector<Cell> shown = Rows(c.shown), target = Rows(c.target);
    const int rows = static_cast<int>(c.shown.size());
    const std::vector<ScrollOp> found = FindScrolls(target.data(), shown.data(), kCols, rows, 3);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].top, c.top);
    EXPECT_EQ(found[0].bottom, c.bottom);
    EXPECT_EQ(found[0].shift, c.shift);
    EXPECT_EQ(found[0].score, c.score);
    EXPECT_EQ(found[0].fill, kUnknown);  // the planner picks the fill
  }
}

TEST(ScrollFinderTest, NothingMovedNothingFoundAndAtMostAsManyAsAsked) {
  const std::vector<Cell> same = Rows({0, 1, 2, 3});
  EXPECT_TRUE(FindScrolls(same.data(), same.data(), kCols, 4, 3).empty());
  // Rows that repeat fit several shifts; the best comes first.
  const std::vector<Cell> shown = Rows({0, 1, 0, 1, 0, 1, 7}), target = Rows({1, 0, 1, 0, 1, 7, 7});
  const std::vector<ScrollOp> found = FindScrolls(target.data(), shown.data(), kCols, 7, 2);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_GE(found[0].score, found[1].score);
}

}  // namespace
}  // namespace vpc::render
