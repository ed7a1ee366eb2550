// The screen's last row from the first frame on, when LPT1 cannot take
// bytes as things stand: what is wrong and the fix, in one line, the list
// still usable, and the end as it always was (the same error, the same exit
// code). The real programs in a pseudo-terminal; a private cupsd and a port
// on 127.0.0.1 that refuses connections stand for the printers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/e2e/menu_run.h"
#include "tests/support/print_servers.h"

namespace e2e {
namespace {

const MenuProgram& P2200() { return kPrograms[0]; }
const MenuProgram& Kx1180() { return kPrograms[1]; }

// Wide enough for the longest line here whole.
RunOptions Wide() {
  RunOptions options;
  options.cols = 132;
  return options;
}

// A run whose LPT1 is `lpt1`: the notice in the first full frame, the bar
// moving under it, then Enter on the second entry.
struct Seen {
  std::string last_row;
  bool reverse = false;
  bool bar_moved = false;
  int code = -1;
  std::string after;
};

Seen RunAndSend(const MenuProgram& program, const std::string& lpt1,
                std::map<std::string, std::string> env = {}) {
  Seen seen;
  MenuRun run(program, std::move(env), Wide(), lpt1);
  EXPECT_TRUE(run.Ready()) << run.pty.ScreenText();
  seen.last_row = run.pty.RowText(24);
  seen.reverse = run.pty.CellAt(24, 0).reverse;
  run.pty.Send(kDown);
  seen.bar_moved = run.WaitForBarRow(kTop + 2);
  EXPECT_TRUE(run.Finish(kEnter));
  ExpectTerminalGivenBack(run.pty);
  seen.code = run.pty.End().code;
  seen.after = AfterLeaving(run.pty);
  return seen;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(Lpt1NoticeAtStart, AMissingDeviceOrFolderSaysSoWithTheFix) {
  TempDir dir;
  struct Case {
    const MenuProgram& program;
    std::string lpt1;
    std::string row;
  };
  const Case cases[] = {
      {P2200(), "/dev/nonexistent",
       "LPT1 (/dev/nonexistent): no such device; p2200menu --ports lists printers"},
      {Kx1180(), dir.Path() + "/none/out.bin",
       "LPT1 (" + dir.Path() +
           "/none/out.bin): no such file or folder; kx1180menu --ports "
           "lists printers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpt1);
    const Seen seen = RunAndSend(c.program, c.lpt1);
    EXPECT_EQ(Trimmed(seen.last_row), c.row);
    EXPECT_TRUE(seen.reverse);
    EXPECT_TRUE(seen.bar_moved);
    // The end as before: the open's error at the send of entry 2.
    EXPECT_EQ(seen.code, 2);
    EXPECT_EQ(seen.after.rfind("Runtime error 002 at 0002:3C00.\r", 0), 0u) << seen.after;
  }
}

TEST(Lpt1NoticeAtStart, NothingListeningOnThisMachineIsSaidWithoutAConnect) {
  tests::RefusingPort refusing;
  const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(refusing.Port());
  const Seen seen = RunAndSend(P2200(), lpt1);
  EXPECT_EQ(Trimmed(seen.last_row),
            "LPT1 (" + lpt1 + "): nothing listening; p2200menu --ports lists printers");
  EXPECT_TRUE(seen.bar_moved);
  EXPECT_EQ(seen.code, 152);  // refused at the first send, as before
}

TEST(Lpt1NoticeAtStart, AListeningPrinterIsNotTouchedAndNothingIsSaid) {
  tests::RawListener printer;
  MenuRun run(P2200(), {}, Wide(), "socket://127.0.0.1:" + std::to_string(printer.Port()));
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  EXPECT_EQ(Trimmed(run.pty.RowText(24)), "");
  EXPECT_EQ(printer.Accepted(), 0u);
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(printer.Accepted(), 0u);
}

TEST(Lpt1NoticeAtStart, AQueueTheSchedulerDoesNotHaveIsNamed) {
  if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
  tests::PrivateCupsd cupsd;
  std::string why;
  ASSERT_TRUE(cupsd.Start(why)) << why;
  const Seen seen = RunAndSend(P2200(), "cups:nosuch", cupsd.ClientEnvironment());
  EXPECT_EQ(Trimmed(seen.last_row),
            "LPT1 (cups:nosuch): no such queue; p2200menu --ports lists printers");
  EXPECT_TRUE(seen.bar_moved);
  EXPECT_EQ(seen.code, 2);
  EXPECT_TRUE(cupsd.Jobs().empty());
}

TEST(Lpt1NoticeAtStart, AUsableFileSaysNothing) {
  TempDir dir;
  MenuRun run(P2200(), {}, Wide(), dir.Path() + "/new.bin");
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  EXPECT_EQ(Trimmed(run.pty.RowText(24)), "");
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_FALSE(tests::FileExists(dir.Path() + "/new.bin"));  // nothing made by the check
}

}  // namespace
}  // namespace e2e
