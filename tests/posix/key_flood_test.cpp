// A paste longer than the type-ahead buffer: decoding stops when the buffer
// is full and goes on as the program takes keys, so no key is lost, and a
// lone Esc at the end still waits for its deadline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/posix/input_helpers.h"
#include "tests/posix/joined_input.h"

namespace {

using input_test::Drain;
using input_test::Feed;
using vpc::KeyStroke;

constexpr KeyStroke kSpace{0x39, ' '};
constexpr KeyStroke kEnd{0x4F, 0x00};
constexpr KeyStroke kEsc{0x01, 0x1B};

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

struct Flood {
  const char* name;
  std::string bytes;            // arrives in one read
  std::vector<KeyStroke> last;  // the keystrokes after the Spaces
  int spaces;
};

const Flood kFloods[] = {
    {"end_after_128_spaces", Spaces(128) + "\x1b[F", {kEnd}, 128},
    {"end_and_space_after_300_spaces", Spaces(300) + "\x1b[F ", {kEnd, kSpace}, 300},
    {"a_read_of_4096", Spaces(4093) + "\x1b[F", {kEnd}, 4093},
    // Alt-[ then a Space: one byte that brings two keystrokes, at the edge.
    {"two_keys_from_one_byte",
     Spaces(127) + "\x1b[\x01 ",
     {{0x1A, 0x00}, {0x1E, 0x01}, kSpace},
     127},
};

class KeyFloods : public testing::TestWithParam<Flood> {};

TEST_P(KeyFloods, EveryKeyArrivesInOrder) {
  const Flood& f = GetParam();
  input_test::JoinedInput in;
  Feed(in, f.bytes, 0);
  // Full, with the rest held rather than dropped.
  EXPECT_GE(in.Keyboard().Size(), vpc::KeyboardBios::kCapacity);
  EXPECT_LE(in.Keyboard().Size(), vpc::KeyboardBios::kCapacity + 1);
  EXPECT_TRUE(in.Holding());
  std::vector<KeyStroke> want(static_cast<size_t>(f.spaces), kSpace);
  want.insert(want.end(), f.last.begin(), f.last.end());
  EXPECT_EQ(Drain(in), want);
  EXPECT_FALSE(in.Holding());
}

INSTANTIATE_TEST_SUITE_P(Pastes, KeyFloods, testing::ValuesIn(kFloods),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFlood, ALoneEscAtTheEndWaitsForItsDeadlineOnceDecoded) {
  input_test::JoinedInput in;
  Feed(in, Spaces(200) + "\x1b", 1000);
  EXPECT_EQ(in.Deadline(), -1);  // held: nothing can expire yet
  in.Expire(5000);
  std::vector<KeyStroke> keys = Drain(in);
  EXPECT_EQ(keys.size(), 200u);
  // Decoded now; its deadline counts from when it was read.
  EXPECT_EQ(in.Deadline(), 1000 + vpc::kEscDelayDefaultMs);
  in.Expire(in.Deadline());
  EXPECT_EQ(Drain(in), std::vector<KeyStroke>{kEsc});
}

TEST(KeyFlood, ASequenceSplitOverTwoReadsStillDecodesWhenTheFirstIsHeld) {
  input_test::JoinedInput in;
  Feed(in, Spaces(130) + "\x1b[", 0);
  Feed(in, "F", 5);  // read by a caller that did not wait for room
  std::vector<KeyStroke> want(130, kSpace);
  want.push_back(kEnd);
  EXPECT_EQ(Drain(in), want);
}

TEST(KeyFlood, CtrlBreakDropsWhatIsHeld) {
  input_test::JoinedInput in;
  Feed(in, Spaces(300), 0);
  ASSERT_TRUE(in.Holding());
  in.ClearTypeAhead();
  EXPECT_FALSE(in.Holding());
  EXPECT_TRUE(Drain(in).empty());
  Feed(in, "\x1b[F", 10);
  EXPECT_EQ(Drain(in), std::vector<KeyStroke>{kEnd});
}

}  // namespace
