// p2200menu and kx1180menu against a terminal that misbehaves: a paste far
// longer than the type-ahead buffer, a /dev/tty that is there but cannot be
// opened, a terminal that is not the controlling one, one that says it is
// enormous, one that stops reading, and one that two programs are started
// on at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

using tests::NowMs;

// Spaces that toggle the first entry (an even number: it ends untagged),
// then End and Space: only the last entry is tagged, and Esc sends it.
struct Paste {
  const char* name;
  int spaces;
};

const Paste kPastes[] = {
    {"128_spaces", 128},  // the type-ahead buffer's size
    {"300_spaces", 300},
    {"5000_spaces", 5000},  // more than the kernel's terminal buffer too
};

class Pastes : public testing::TestWithParam<std::tuple<MenuProgram, Paste>> {};

TEST_P(Pastes, InOneWriteLoseNoKey) {
  const auto& [program, paste] = GetParam();
  MenuRun run(program);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  const std::string keys = Times(paste.spaces, kSpace) + kEnd + kSpace + kEsc;
  ASSERT_TRUE(run.Finish(keys)) << run.pty.ScreenText();
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(run.Sent()), Hex(EntryBytes(*program.catalogue, program.catalogue->Count)));
  ExpectTerminalGivenBack(run.pty);
}

INSTANTIATE_TEST_SUITE_P(Both, Pastes,
                         testing::Combine(testing::ValuesIn(kPrograms), testing::ValuesIn(kPastes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Run with no controlling terminal, /dev/tty exists but opening it fails:
// the reason is the system's, not "there is no /dev/tty".
TEST(TerminalFaultsE2e, ADevTtyThatCannotBeOpenedIsNamedWithTheReason) {
  ASSERT_TRUE(FileExists("/dev/tty"));
  TempDir dir;
  DetachedRun run = RunDetached({kPrograms[0].path}, {{"LPT1", dir.Path() + "/lpt1.out"}}, kWaitMs);
  ASSERT_TRUE(run.ending.ended);
  EXPECT_EQ(run.ending.code, 1);
  EXPECT_EQ(run.err.find("there is no /dev/tty"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("/dev/tty cannot be opened: No such device or address"), std::string::npos)
      << run.err;
}

// Run with a terminal on its descriptors but no controlling terminal (from
// setsid): Ctrl-C typed there would reach another group, or none. A
// terminal that is no session's is taken, and Ctrl-C ends the run; one
// that another session controls is refused, in words.
TEST(TerminalFaultsE2e, ATerminalOfNoSessionIsTakenAndCtrlCEndsTheRun) {
  RunOptions options;
  options.controlling_terminal = false;
  MenuRun run(kPrograms[0], {}, options);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish("\x03")) << run.pty.ScreenText();
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 255);
  ExpectTerminalGivenBack(run.pty);
}

TEST(TerminalFaultsE2e, AnotherSessionsTerminalIsRefused) {
  TempDir dir;
  PtyTerminal pty;
  RunOptions options;
  options.env["LPT1"] = dir.Path() + "/lpt1.out";
  ASSERT_TRUE(pty.Start({"setsid", "--wait", kPrograms[0].path}, options));
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs)) << pty.ScreenText();
  EXPECT_TRUE(pty.End().exited);
  EXPECT_EQ(pty.End().code, 1);
  EXPECT_NE(pty.Output().find("not this program's controlling terminal"), std::string::npos)
      << pty.Output();
  EXPECT_EQ(pty.Output().find("\x1b[?1049h"), std::string::npos);  // nothing drawn
}

// A terminal that says it is enormous: the list goes on as on a large one.
TEST(TerminalFaultsE2e, AnEnormousTerminalSizeIsNoFault) {
  MenuRun run(kPrograms[0]);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.ClaimSize(65535, 65535);
  run.pty.Settle();
  ASSERT_TRUE(run.pty.Running()) << run.pty.End().signal;
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 0);
}

// A terminal that stops reading (a frozen emulator, a stalled link) while
// redraws pile up: a signal that ends the run ends it all the same, by the
// signal (the third Ctrl-C as Ctrl-Break does), whatever the terminal does.
struct StuckEnd {
  const char* name;
  int sig;
  int times;
  bool exited;
  int code;  // the exit code, or the signal
};

const StuckEnd kStuckEnds[] = {
    {"sigterm", SIGTERM, 1, false, SIGTERM},
    {"sighup", SIGHUP, 1, false, SIGHUP},
    {"sigquit", SIGQUIT, 1, false, SIGQUIT},
    {"third_sigint", SIGINT, 3, true, 255},
};

// Redraws (a resize each, unless `redraw` is off) until what the program
// wrote stops growing: it is held in a write to the terminal.
bool PileUp(PtyTerminal& pty, bool redraw = true) {
  size_t last = 0;
  int still = 0;
  for (int i = 0; i < 3000 && still < 20; ++i) {
    if (redraw) pty.Resize(i % 2 ? 26 : 25, 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const size_t unread = pty.Unread();
    still = unread == last && unread > 0 ? still + 1 : 0;
    last = unread;
  }
  return still >= 20;
}

// Waits for the end without reading the terminal.
bool EndsUnread(PtyTerminal& pty) {
  const double until = NowMs() + kWaitMs;
  while (pty.Running() && NowMs() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !pty.Running();
}

class StuckTerminal : public testing::TestWithParam<StuckEnd> {};

TEST_P(StuckTerminal, ASignalStillEndsTheRun) {
  const StuckEnd& c = GetParam();
  MenuRun run(kPrograms[0]);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(PileUp(run.pty)) << run.pty.Unread() << " bytes unread";
  for (int i = 0; i < c.times; ++i) {
    run.pty.Kill(c.sig);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The run ends within a second; the bound is far above it, for a loaded
  // machine. Nothing is read meanwhile.
  ASSERT_TRUE(EndsUnread(run.pty)) << "still running with " << run.pty.Unread() << " bytes unread";
  EXPECT_EQ(run.pty.End().exited, c.exited);
  EXPECT_EQ(c.exited ? run.pty.End().code : run.pty.End().signal, c.code);
}

// The list is over and the end shows what a command wrote, to a terminal
// that stopped reading before it took it all: Ctrl-C still ends the run.
TEST_P(StuckTerminal, AtTheEndASignalStillEndsTheRun) {
  const StuckEnd& c = GetParam();
  MenuRun run(kPrograms[0], {}, {}, "|head -c 300000 /dev/zero | tr '\\0' x; cat >/dev/null");
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(std::string(kSpace) + kEsc);
  ASSERT_TRUE(PileUp(run.pty, false)) << run.pty.Unread() << " bytes unread";
  for (int i = 0; i < c.times; ++i) {
    run.pty.Kill(c.sig);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(EndsUnread(run.pty)) << "still running with " << run.pty.Unread() << " bytes unread";
  EXPECT_EQ(run.pty.End().exited, c.exited);
  EXPECT_EQ(c.exited ? run.pty.End().code : run.pty.End().signal, c.code);
}

INSTANTIATE_TEST_SUITE_P(P2200, StuckTerminal, testing::ValuesIn(kStuckEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// `p2200menu | kx1180menu`: both take the terminal (the one not on it by
// standard input and output through /dev/tty). Whichever comes first keeps
// it; the other says so and ends with 1 before it asks or changes anything.
// The first then runs alone: Esc ends it, and the shell gets its terminal
// back as it was. Run a few times, so both get to be first.
TEST(TwoPrograms, OnOneTerminalTheSecondIsRefusedAndTheFirstRunsAlone) {
  const std::string script =
      std::string("\"$0\" | \"$1\"; echo \"ends ${PIPESTATUS[*]}\"; stty -a");
  constexpr const char* kRefused = "is in use by another printermenu program";
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE(run);
    PtyTerminal pty;
    RunOptions options;
    options.env["LPT1"] = "/dev/null";
    ASSERT_TRUE(
        pty.Start({"/bin/bash", "-c", script, kPrograms[0].path, kPrograms[1].path}, options));
    // The refusal may come before the first frame or over it (then it
    // moves the frame): the first is known from who is refused.
    const auto refused = [&](const MenuProgram& p) {
      return pty.Output().find(std::string(p.name) + ": needs a terminal (/dev/pts/") !=
             std::string::npos;
    };
    ASSERT_TRUE(
        pty.WaitFor([&] { return refused(kPrograms[0]) || refused(kPrograms[1]); }, kWaitMs))
        << pty.Output();
    const bool p2200_first = refused(kPrograms[1]);
    const MenuProgram& first = kPrograms[p2200_first ? 0 : 1];
    ASSERT_TRUE(
        pty.WaitFor([&] { return pty.Output().find(first.title) != std::string::npos; }, kWaitMs))
        << pty.Output();
    pty.Settle();
    pty.Send(kEsc);
    ASSERT_TRUE(pty.WaitForEnd(kWaitMs)) << "a program left waiting for keys";
    const std::string& all = pty.Output();
    EXPECT_EQ(all.find(kRefused), all.rfind(kRefused)) << "refused once";
    EXPECT_FALSE(refused(first)) << all;
    EXPECT_NE(all.find(kRefused), std::string::npos) << all;
    EXPECT_NE(all.find(p2200_first ? "ends 0 1" : "ends 1 0"), std::string::npos) << all;
    // The modes as the shell has them after both.
    std::istringstream stty(all.substr(all.rfind("ends ")));
    std::set<std::string> words;
    for (std::string word; stty >> word;) words.insert(word);
    for (const char* mode : {"icanon", "echo", "isig"}) {
      EXPECT_EQ(words.count(mode), 1u) << mode << " off";
    }
    ExpectTerminalGivenBack(pty);
  }
}

}  // namespace
}  // namespace e2e
