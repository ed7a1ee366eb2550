// The terminal's input through to the PC: Ctrl-C as the break, and the Esc
// delay the options give.
#include <gtest/gtest.h>

#include <vector>

#include "tests/posix/input_helpers.h"
#include "tests/posix/joined_input.h"

namespace {

using input_test::Drain;
using input_test::Feed;
using vpc::KeyStroke;

#define ESC "\x1b"

TEST(TerminalInput, CtrlCIsTheBreakAndTypesNothing) {
  input_test::JoinedInput in;
  Feed(in, "a\003b", 0);
  EXPECT_TRUE(in.TakeBreak());
  EXPECT_FALSE(in.TakeBreak());
  EXPECT_EQ(Drain(in), (std::vector<KeyStroke>{{0x1E, 'a'}, {0x30, 'b'}}));
  Feed(in, ESC "[99;5u", 0);  // Ctrl-C in the kitty encoding
  EXPECT_TRUE(in.TakeBreak());
  EXPECT_TRUE(Drain(in).empty());
}

TEST(TerminalInput, EscTimeoutComesFromTheOptions) {
  input_test::JoinedInput in(vpc::InputOptions{40});
  Feed(in, ESC, 100);
  EXPECT_EQ(in.Deadline(), 140);
  in.Expire(139);
  EXPECT_TRUE(Drain(in).empty());
  in.Expire(140);
  EXPECT_EQ(Drain(in), (std::vector<KeyStroke>{{0x01, 0x1B}}));
}

}  // namespace
