// Arbitrary bytes, in reads of arbitrary sizes at arbitrary times: the input
// never crashes or hangs, the mouse pointer stays on the screen, and after a
// pause a known key decodes again. Fixed seeds, so a failure repeats.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/posix/input_helpers.h"

namespace {

using input_test::Drain;
using input_test::Feed;
using vpc::KeyStroke;

// Bytes that start or continue sequences, so that deep states are reached
// often, not only by luck.
constexpr char kSequenceBytes[] =
    "\x1b\x1b\x1b[[[O<M;;;0123456789~$^@ABCDHFPQRSZabcdmu\x03\xc3\xe2\xf0\x80\xbf";

std::string RandomRead(std::mt19937& rng) {
  std::string s(rng() % 24, '\0');
  for (char& c : s) {
    c = rng() % 2 ? kSequenceBytes[rng() % (sizeof kSequenceBytes - 1)] : static_cast<char>(rng());
  }
  return s;
}

TEST(RandomInput, ArbitraryBytesThenAKnownKeyStillDecodes) {
  const uint32_t kSeeds[] = {1, 2, 3, 42, 1234, 99991, 0xC0FFEE, 0xDEADBEEF};
  for (uint32_t seed : kSeeds) {
    std::mt19937 rng(seed);
    input_test::JoinedInput in;
    int64_t now = 0;
    for (int round = 0; round < 10000; ++round) {
      for (int reads = 1 + rng() % 4; reads > 0; --reads) {
        Feed(in, RandomRead(rng), now);
        now += rng() % 40;  // sometimes within a deadline, sometimes past it
        if (rng() % 4 == 0) in.Expire(now);
        in.TakeBreak();
        if (in.Keyboard().Size() > 100) in.Keyboard().Clear();
        pc::Registers pos;
        pos.ax = 3;
        in.Mouse().Interrupt33(pos);
        ASSERT_LT(pos.cx, 640) << "seed " << seed << " round " << round;
        ASSERT_LT(pos.dx, 200) << "seed " << seed << " round " << round;
      }
      // What a full buffer held back goes with it; a pause longer than any
      // timeout, then Down.
      in.ClearTypeAhead();
      now += vpc::KeyDecoder::kSequenceTimeoutMs + 1;
      bool explicit_expire = round % 2 == 0;
      if (explicit_expire) {
        in.Expire(now);
        EXPECT_EQ(in.Deadline(), -1);
      }
      in.Keyboard().Clear();
      Feed(in, "\x1b[B", now);
      ASSERT_EQ(in.Deadline(), -1) << "seed " << seed << " round " << round;
      std::vector<KeyStroke> keys = Drain(in);
      // Without Expire, what waited (a lone Esc, Alt-[ ...) settles first.
      ASSERT_FALSE(keys.empty()) << "seed " << seed << " round " << round;
      ASSERT_LE(keys.size(), explicit_expire ? 1u : 2u) << "seed " << seed << " round " << round;
      ASSERT_EQ(keys.back(), (KeyStroke{0x50, 0x00})) << "seed " << seed << " round " << round;
    }
  }
}

}  // namespace
