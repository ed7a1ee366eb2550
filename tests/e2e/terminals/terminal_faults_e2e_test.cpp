// p2200menu and kx1180menu against a terminal that misbehaves: a paste far
// longer than the type-ahead buffer, and a /dev/tty that is there but
// cannot be opened.
#include <gtest/gtest.h>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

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

}  // namespace
}  // namespace e2e
