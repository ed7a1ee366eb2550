/*
 * Checks ShortText's memory layout and its silent cutting of text that is too long.
 */
#include "common/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <unsigned N>
std::string Str(const ShortText<N>& t) {
  return std::string(reinterpret_cast<const char*>(t.chars), t.Length());
}

TEST(ShortText, LayoutIsLengthByteThenCharacters) {
  static_assert(sizeof(ShortText<40>) == 41);
  ShortText<40> items[2] = {"Form Feed", "Line Feed"};
  // Elements are 41 bytes apart, so raw[41] is the second item's length and raw[42] its first
  // character.
  const uint8_t* raw = &items[0].length;
  EXPECT_EQ(raw[0], 9);
  EXPECT_EQ(raw[41], 9);
  EXPECT_EQ(raw[42], 'L');
}

TEST(ShortText, StoringOrAppendingPastTheMaximumKeepsTheFirstCharacters) {
  ShortText<15> title = "A title of twenty ch";
  EXPECT_EQ(Str(title), "A title of twen");
  ShortText<4> piece = "ab";
  // Two of four places are taken, so only "cd" fits.
  piece.Append("cdef");
  EXPECT_EQ(Str(piece), "abcd");
  ShortText<3> cut = ShortText<10>("xyzzy");
  EXPECT_EQ(Str(cut), "xyz");
}

}  // namespace
