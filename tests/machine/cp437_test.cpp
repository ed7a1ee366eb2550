/*
 * Checks the tables that turn a code page 437 byte into a Unicode character or an ASCII
 * look-alike, and the lookup from Unicode back to the byte. Known glyphs are spot-checked; loops
 * hold the tables to their general rules.
 */
#include "platform/machine/cp437.h"

#include <gtest/gtest.h>

#include "tests/support/test_case.h"

namespace vpc {
namespace {

TEST(Cp437Test, NotableGlyphs) {
  const tests::TestCase<int, char32_t> kCases[] = {
      {0, U' '},   {16, U'►'},  {17, U'◄'},  {24, U'↑'},  {25, U'↓'},
      {127, U'⌂'}, {251, U'√'}, {179, U'│'}, {218, U'┌'}, {255, U' '},
      {1, U'☺'},   {65, U'A'},  {196, U'─'}, {201, U'╔'}, {219, U'█'}};
  tests::ExpectEach(kCases, [](int code) { return kCp437ToUnicode[code]; });
}

TEST(Cp437Test, UnicodeRoundTripAndNoControlGlyphs) {
  // Code 0 is left out because it shares the space with 32 and cannot come back as itself; 255 is
  // checked below.
  for (int i = 1; i < 255; ++i) {
    uint8_t code = 0;
    ASSERT_TRUE(UnicodeToCp437(kCp437ToUnicode[i], code)) << i;
    EXPECT_EQ(code, i);
    const char32_t u = kCp437ToUnicode[i];
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "control glyph for " << i;
  }
  uint8_t code = 0;
  EXPECT_TRUE(UnicodeToCp437(0xA0, code));  // no-break space
  EXPECT_EQ(code, 255);
  EXPECT_FALSE(UnicodeToCp437(U'€', code));
  EXPECT_FALSE(UnicodeToCp437(0x1F600, code));
}

TEST(Cp437Test, AsciiLookAlikesArePrintable) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_GE(kCp437ToAscii[i], 0x20) << i;
    EXPECT_LT(kCp437ToAscii[i], 0x7F) << i;
    if (i >= 0x20 && i < 0x7F) {
      EXPECT_EQ(kCp437ToAscii[i], i);
    }
  }
  EXPECT_EQ(kCp437ToAscii[179], '|');
  EXPECT_EQ(kCp437ToAscii[196], '-');
  EXPECT_EQ(kCp437ToAscii[218], '+');
  EXPECT_EQ(kCp437ToAscii[24], '^');
  EXPECT_EQ(kCp437ToAscii[16], '>');
}

}  // namespace
}  // namespace vpc
