// The terminal's input through to the PC: Ctrl-C as the break, and the Esc
// delay the options give.
#include "platform/posix/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/pc_input.h"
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

// What the program never read goes back to the shell as it was typed: the
// plain keys left in the type-ahead buffer, then those still held for want
// of room; sequences and mouse reports stay out.
TEST(TerminalInput, WhatTheProgramNeverReadIsGivenBackAsTyped) {
  input_test::JoinedInput in;
  Feed(in, ESC "echo \xc3\xa9" ESC "[A" ESC "[<0;1;1M\t\x7f\r", 0);
  pc::Registers read;
  read.ax = 0;
  in.Keyboard().Interrupt16(read);  // the Esc that ends the list
  EXPECT_EQ(read.ax, 0x011B);
  EXPECT_EQ(in.Unread(), "echo \xc3\xa9\t\x7f\r");
  in.ClearTypeAhead();

  const std::string paste(300, 'x');  // more than the type-ahead buffer takes
  Feed(in, paste, 10);
  ASSERT_TRUE(in.Holding());
  read.ax = 0;
  in.Keyboard().Interrupt16(read);
  EXPECT_EQ(in.Unread(), paste.substr(1));

  Feed(in, "abc", 20);
  in.ClearTypeAhead();  // Ctrl-Break
  EXPECT_EQ(in.Unread(), "");
}

// Every read is decoded as it comes: the session gets its answers and the
// signal keys at once, also while the keys of a paste wait for room.
TEST(TerminalInput, AnswersAndSignalKeysReachTheSessionAtOnce) {
  struct Session : vpc::SessionInput {
    void Answered(vpc::Answer answer, int64_t now_ms) override {
      events.push_back((answer == vpc::Answer::kAttributes ? "attributes@" : "keyboard@") +
                       std::to_string(now_ms));
    }
    void SignalKey(int sig) override { events.push_back("signal " + std::to_string(sig)); }
    std::vector<std::string> events;
  } session;
  vpc::PcInput pc;
  vpc::TerminalInput in({}, &session);
  vpc::SignalKeys keys;
  keys.keys[keys.count++] = {'c', 2};
  in.SetSignalKeys(keys);
  const std::string paste = std::string(300, 'x') + ESC "[?1u" ESC "[99;5u" ESC "[?62;22c";
  in.Feed(reinterpret_cast<const uint8_t*>(paste.data()), paste.size(), 40, pc);
  EXPECT_TRUE(in.Holding());
  EXPECT_EQ(session.events, (std::vector<std::string>{"keyboard@40", "signal 2", "attributes@40"}));
  EXPECT_FALSE(pc.TakeBreak());  // a signal, not the PC's Ctrl-Break
}

}  // namespace
