// p2200menu with LPT1 naming a CUPS queue, a network printer or a command:
// the real program in a pseudo-terminal, a private cupsd and raw TCP
// listeners on 127.0.0.1 standing for the printers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/support/print_servers.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

const MenuProgram& kP2200 = kPrograms[0];
// A job reaches the queue's device some milliseconds after the program ends.
constexpr int kArrivalMs = 15000;

std::string TagEveryEntry(int n) { return Times(n, std::string(kSpace) + kDown) + kEsc; }

std::string EveryEntry(const CommandCatalogue& c) {
  std::string bytes;
  for (int i = 1; i <= c.Count; ++i) bytes += EntryBytes(c, i);
  return bytes;
}

// Entries 1, 3 and 5, tagged from the top.
const char* const kThreeTagged = "\x20\x1b[B\x1b[B\x20\x1b[B\x1b[B\x20\x1b";
std::string ThreeEntries() {
  return EntryBytes(*kP2200.catalogue, 1) + EntryBytes(*kP2200.catalogue, 3) +
         EntryBytes(*kP2200.catalogue, 5);
}

struct Ended {
  int code;
  std::string after;  // what came after the alternate screen was left
};

// One run of p2200menu with LPT1 set, keys typed after the first frame.
Ended RunWith(const std::string& lpt1, const std::string& keys,
              std::map<std::string, std::string> env = {}) {
  MenuRun run(kP2200, std::move(env), {}, lpt1);
  EXPECT_TRUE(run.Ready()) << run.pty.ScreenText();
  EXPECT_TRUE(run.Finish(keys));
  EXPECT_TRUE(run.pty.End().exited);
  ExpectTerminalGivenBack(run.pty);
  return {run.pty.End().code, AfterLeaving(run.pty)};
}

class CupsE2e : public testing::Test {
 protected:
  void SetUp() override {
    if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
    std::string why;
    ASSERT_TRUE(cupsd_.Start(why)) << why;
    ASSERT_GT(device_.Port(), 0);
    ASSERT_TRUE(cupsd_.AddRawQueue("dotmatrix", device_.Port()));
  }
  std::map<std::string, std::string> Env() const { return cupsd_.ClientEnvironment(); }

  tests::PrivateCupsd cupsd_;
  tests::RawListener device_;
};

TEST_F(CupsE2e, EveryEntryThroughTheQueueByteForByte) {
  const std::string want = EveryEntry(*kP2200.catalogue);
  ASSERT_NE(want.find('\0'), std::string::npos);
  ASSERT_NE(want.find('\x1c'), std::string::npos);
  const Ended end = RunWith("cups:dotmatrix", TagEveryEntry(kP2200.catalogue->Count), Env());
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.after, "");
  ASSERT_TRUE(device_.WaitForEnded(1, kArrivalMs));
  ASSERT_EQ(device_.Received().size(), 1u);
  EXPECT_EQ(Hex(device_.Received()[0]), Hex(want));
  const std::vector<std::string> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].rfind("dotmatrix-", 0), 0u) << jobs[0];
}

TEST_F(CupsE2e, EveryEntryThroughTheDefaultDestination) {
  ASSERT_TRUE(cupsd_.AddRawQueue("other", device_.Port()));
  ASSERT_EQ(cupsd_.Tool("lpadmin -d dotmatrix"), 0);
  const Ended end = RunWith("cups:", TagEveryEntry(kP2200.catalogue->Count), Env());
  EXPECT_EQ(end.code, 0);
  ASSERT_TRUE(device_.WaitForEnded(1, kArrivalMs));
  EXPECT_EQ(Hex(device_.Received().at(0)), Hex(EveryEntry(*kP2200.catalogue)));
  const std::vector<std::string> jobs = cupsd_.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].rfind("dotmatrix-", 0), 0u) << jobs[0];
}

TEST_F(CupsE2e, ARunThatSendsNothingMakesNoJob) {
  const Ended end = RunWith("cups:dotmatrix", kEsc, Env());
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.after, "");
  EXPECT_TRUE(cupsd_.Jobs().empty());
  EXPECT_EQ(device_.Accepted(), 0u);
}

struct CupsFault {
  const char* name;
  const char* setup;  // a CUPS tool run before the program, or nullptr
  const char* lpt1;
  bool stop_scheduler;
  const char* report;
  int code;
  const char* notice;
};

const CupsFault kCupsFaults[] = {
    {"unknown_queue", nullptr, "cups:nosuch", false, "Runtime error 002 at 0001:3C00.", 2,
     "p2200menu: LPT1 (cups:nosuch): The printer or class does not exist."},
    {"no_default", nullptr, "cups:", false, "Runtime error 002 at 0001:3C00.", 2,
     "p2200menu: LPT1 (cups:): No default destination."},
    {"rejecting_queue", "cupsreject dotmatrix", "cups:dotmatrix", false,
     "Runtime error 152 at 0001:3C00.", 152,
     "p2200menu: LPT1 (cups:dotmatrix): the queue dotmatrix is not accepting jobs"},
    {"stopped_scheduler", nullptr, "cups:dotmatrix", true, "Runtime error 152 at 0001:3C00.", 152,
     "p2200menu: LPT1 (cups:dotmatrix): the CUPS scheduler ("},
};

class CupsFaults : public CupsE2e, public testing::WithParamInterface<CupsFault> {};

TEST_P(CupsFaults, EndWithTheirNumberAtTheFirstSend) {
  const CupsFault& c = GetParam();
  if (c.setup != nullptr) {
    ASSERT_EQ(cupsd_.Tool(c.setup), 0);
  }
  if (c.stop_scheduler) cupsd_.Stop();
  MenuRun run(kP2200, Env(), {}, c.lpt1);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, c.code);
  EXPECT_EQ(AfterLeaving(run.pty).rfind(std::string(c.report) + "\r", 0), 0u)
      << AfterLeaving(run.pty);
  EXPECT_TRUE(run.pty.ScreenContains(c.notice)) << run.pty.ScreenText();
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(device_.Accepted(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cups, CupsFaults, testing::ValuesIn(kCupsFaults), CaseName());

// The scheduler goes away after the program has started: the first send
// cannot make the job.
TEST_F(CupsE2e, SchedulerStoppedWhileTheListIsShownIsNotReady) {
  MenuRun run(kP2200, Env(), {}, "cups:dotmatrix");
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  cupsd_.Stop();
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 152);
  EXPECT_EQ(AfterLeaving(run.pty).rfind("Runtime error 152 at 0001:4000.\r", 0), 0u)
      << AfterLeaving(run.pty);
  ExpectTerminalGivenBack(run.pty);
}

// The terminal read for `ms`, as a real one goes on being read.
void ReadFor(MenuRun& run, int ms) {
  for (const int64_t end = tests::NowMs() + ms; tests::NowMs() < end;) {
    run.pty.Read(static_cast<int>(end - tests::NowMs()));
  }
}

// The scheduler hangs (cupsd under SIGSTOP) from the start or once the list
// is up: the list appears all the same, the first send waits for it, and
// Ctrl-C ends the wait, however often it is pressed. A job the scheduler
// makes from the request once it goes on is held, never printed, as the
// notice says.

struct HangCase {
  const char* name;
  bool from_the_start;  // paused before the program starts, else once the list is up
  int presses;
  bool job_asked;  // the send got as far as asking for a job
};

const HangCase kHangCases[] = {
    {"with_the_list_up_ctrl_c_once", false, 1, true},
    {"with_the_list_up_ctrl_c_thrice", false, 3, true},
    {"from_the_start", true, 1, false},
};

class CupsHangs : public CupsE2e, public testing::WithParamInterface<HangCase> {};

TEST_P(CupsHangs, CtrlCEndsTheWaitAndNothingPrints) {
  const HangCase& c = GetParam();
  if (c.from_the_start) cupsd_.Pause();
  MenuRun run(kP2200, Env(), {}, "cups:dotmatrix");
  // The look at the start does not wait for a scheduler that hangs.
  ASSERT_TRUE(run.pty.WaitFor([&] { return run.FrameShown(run.pty); }, 20000))
      << run.pty.ScreenText();
  cupsd_.Pause();
  run.pty.Send(kEnter);
  ReadFor(run, 500);
  run.pty.Send(Times(c.presses, kCtrlC));
  const bool ended = run.pty.WaitForEnd(20000);
  cupsd_.Resume();
  ASSERT_TRUE(ended) << "still waiting for the scheduler";
  EXPECT_EQ(run.pty.End().code, 255);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("^C\r\r\n", 0), 0u) << after;
  const std::string notice = "LPT1 (cups:dotmatrix): the CUPS scheduler (" + cupsd_.Server() +
                             ") did not answer the request for a job: one it makes later is "
                             "held and will not print";
  EXPECT_EQ(after.find(notice) != std::string::npos, c.job_asked) << after;
  if (!cupsd_.Jobs().empty()) {
    EXPECT_NE(cupsd_.ToolOutput("lpstat -l -o").find("job-hold-until-specified"),
              std::string::npos);
  }
  EXPECT_EQ(device_.Accepted(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paused, CupsHangs, testing::ValuesIn(kHangCases), CaseName());

// A scheduler that takes connections and never answers, over TCP and over
// a socket file: the list appears at once, the first send is not ready
// after the LPT1 timeout, in words that name the scheduler, and Ctrl-C
// ends the wait.
class SilentCups : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    server_ = GetParam() ? silent_.TcpServer() : silent_.SocketServer();
    ASSERT_FALSE(server_.empty());
  }
  std::map<std::string, std::string> Env(const char* timeout) const {
    return {{"CUPS_SERVER", server_},
            {"CUPS_SERVERROOT", dir_.Path()},
            {"HOME", dir_.Path()},
            {"VPC_LPT1_TIMEOUT", timeout}};
  }

  tests::SilentScheduler silent_;
  TempDir dir_;
  std::string server_;
};

// Far above the program's own bounds (a second at the start, the LPT1
// timeout after).
constexpr int kSilentMs = 20000;

TEST_P(SilentCups, TheListAppearsAndTheSendIsNotReady) {
  MenuRun run(kP2200, Env("2"), {}, "cups:dotmatrix");
  ASSERT_TRUE(run.pty.WaitFor([&] { return run.FrameShown(run.pty); }, kSilentMs))
      << run.pty.ScreenText();
  run.pty.Send(kEnter);
  ASSERT_TRUE(run.pty.WaitForEnd(kSilentMs));
  EXPECT_EQ(run.pty.End().code, 152);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("Runtime error 152 at 0001:4000.\r", 0), 0u) << after;
  EXPECT_NE(after.find("LPT1 (cups:dotmatrix): the CUPS scheduler (" + server_ +
                       ") does not answer (nothing for 2 s)"),
            std::string::npos)
      << after;
}

TEST_P(SilentCups, CtrlCEndsTheWait) {
  MenuRun run(kP2200, Env("30"), {}, "cups:dotmatrix");
  ASSERT_TRUE(run.pty.WaitFor([&] { return run.FrameShown(run.pty); }, kSilentMs))
      << run.pty.ScreenText();
  run.pty.Send(kEnter);
  ReadFor(run, 500);
  run.pty.Send(kCtrlC);
  ASSERT_TRUE(run.pty.WaitForEnd(kSilentMs)) << "still waiting for the scheduler";
  EXPECT_EQ(run.pty.End().code, 255);
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
}

INSTANTIATE_TEST_SUITE_P(Over, SilentCups, testing::Bool(),
                         [](const auto& info) { return info.param ? "tcp" : "socket_file"; });

TEST(SocketE2e, ExactBytesOverOneConnection) {
  tests::RawListener printer;
  const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(printer.Port());
  const Ended end = RunWith(lpt1, TagEveryEntry(kP2200.catalogue->Count));
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.after, "");
  ASSERT_TRUE(printer.WaitForEnded(1, kWaitMs));
  EXPECT_EQ(printer.Accepted(), 1u);
  EXPECT_EQ(Hex(printer.Received()[0]), Hex(EveryEntry(*kP2200.catalogue)));
}

// localhost may name ::1 before 127.0.0.1, where the printer listens: the
// next address is tried.
TEST(SocketE2e, AHostNameWithTheNextAddressTried) {
  tests::RawListener printer;
  const Ended end = RunWith("socket://localhost:" + std::to_string(printer.Port()), kThreeTagged);
  EXPECT_EQ(end.code, 0);
  ASSERT_TRUE(printer.WaitForEnded(1, kWaitMs));
  EXPECT_EQ(Hex(printer.Received()[0]), Hex(ThreeEntries()));
}

TEST(SocketE2e, NothingSentOpensNoConnection) {
  tests::RawListener printer;
  const Ended end = RunWith("socket://127.0.0.1:" + std::to_string(printer.Port()), kEsc);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(printer.Accepted(), 0u);
}

TEST(SocketE2e, RefusedIsNotReady) {
  tests::RefusingPort port;
  const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(port.Port());
  const Ended end = RunWith(lpt1, kEnter);
  EXPECT_EQ(end.code, 152);
  EXPECT_EQ(end.after.rfind("Runtime error 152 at 0001:4000.\r", 0), 0u) << end.after;
  EXPECT_NE(end.after.find("LPT1 (" + lpt1 + "): Connection refused"), std::string::npos)
      << end.after;
}

// The printer takes the first bytes and resets: a write fault, whether the
// reset is seen by a later send or only at the end.
TEST(SocketE2e, APeerThatResetsIsAWriteFault) {
  tests::RawListener printer(tests::RawListener::Mode::kResetFirst);
  const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(printer.Port());
  const Ended end = RunWith(lpt1, kThreeTagged);
  EXPECT_EQ(end.code, 160) << end.after;
  EXPECT_NE(end.after.find("p2200menu: LPT1 (" + lpt1 + "): "), std::string::npos) << end.after;
  EXPECT_EQ(end.after.find("Runtime error"), end.after.rfind("Runtime error"));
}

// A printer whose listener's queue is full: the connect hangs. After
// VPC_LPT1_TIMEOUT seconds it is not ready; Ctrl-C ends it at once.
class HangingPrinter : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(hanging_.Port(), 0);
    lpt1_ = "socket://127.0.0.1:" + std::to_string(hanging_.Port());
  }
  tests::HangingPort hanging_;
  std::string lpt1_;
};

TEST_F(HangingPrinter, TheConnectIsNotReadyAfterTheTimeout) {
  MenuRun run(kP2200, {{"VPC_LPT1_TIMEOUT", "1"}}, {}, lpt1_);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 152);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("Runtime error 152 at 0001:4000.\r", 0), 0u) << after;
  EXPECT_NE(after.find("p2200menu: LPT1 (" + lpt1_ + "): not ready: nothing accepted for 1 s"),
            std::string::npos)
      << after;
  ExpectTerminalGivenBack(run.pty);
}

TEST_F(HangingPrinter, CtrlCEndsTheConnect) {
  MenuRun run(kP2200, {{"VPC_LPT1_TIMEOUT", "0"}}, {}, lpt1_);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(kEnter);
  run.pty.Settle(300, 2000);
  EXPECT_TRUE(run.pty.Running());
  run.pty.Send(kCtrlC);
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 255);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
  ExpectTerminalGivenBack(run.pty);
}

// After a second of it, the last row says the program is connecting and
// that Ctrl-C stops it.
TEST_F(HangingPrinter, TheScreenSaysTheConnectWaits) {
  MenuRun run(kP2200, {{"VPC_LPT1_TIMEOUT", "0"}}, {}, lpt1_);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(kEnter);
  ASSERT_TRUE(run.pty.WaitForText(
      "Connecting to the printer (Ctrl-C stops it): LPT1 socket://127.0.0.1:", 3 * kWaitMs))
      << run.pty.ScreenText();
  EXPECT_EQ(run.pty.RowText(24).rfind("Connecting to the printer", 0), 0u);
  EXPECT_TRUE(run.FrameShown(run.pty)) << run.pty.ScreenText();
  run.pty.Send(kCtrlC);
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(run.pty.End().code, 255);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
  ExpectTerminalGivenBack(run.pty);
}

TEST(SocketE2e, ABadAddressIsNotFound) {
  const Ended end = RunWith("socket://127.0.0.1:notaport", kEnter);
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(end.after.rfind("Runtime error 002 at 0001:3C00.\r", 0), 0u) << end.after;
}

TEST(CommandE2e, ExactBytesThroughTheCommand) {
  TempDir dir;
  const std::string out = dir.Path() + "/printed";
  const Ended end = RunWith("|cat > '" + out + "'", TagEveryEntry(kP2200.catalogue->Count));
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.after, "");
  EXPECT_EQ(Hex(ReadFile(out)), Hex(EveryEntry(*kP2200.catalogue)));
}

TEST(CommandE2e, NothingSentStartsNoCommand) {
  TempDir dir;
  const std::string started = dir.Path() + "/started";
  const Ended end = RunWith("|touch '" + started + "'; cat >/dev/null", kEsc);
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(FileExists(started));
}

// The failure shows only at the end: no "Runtime error", the notice, 160.
TEST(CommandE2e, ANonZeroExitIsAWriteFaultAtTheEnd) {
  TempDir dir;
  const std::string out = dir.Path() + "/printed";
  const std::string lpt1 = "|cat > '" + out + "'; exit 3";
  const Ended end = RunWith(lpt1, kThreeTagged);
  EXPECT_EQ(end.code, 160);
  EXPECT_EQ(end.after.find("Runtime error"), std::string::npos) << end.after;
  EXPECT_NE(end.after.find("p2200menu: LPT1 (" + lpt1 + "): the command ended with exit status 3"),
            std::string::npos)
      << end.after;
  EXPECT_EQ(Hex(ReadFile(out)), Hex(ThreeEntries()));
}

// The screen is the program's: a command that asks at the terminal (ssh for
// a password) must fail, not stop the run at a blank screen.
TEST(CommandE2e, ACommandCannotReachTheTerminal) {
  TempDir dir;
  const std::string out = dir.Path() + "/printed";
  const std::string reached = dir.Path() + "/reached";
  const Ended end =
      RunWith("|cat > '" + out + "'; (: </dev/tty) 2>/dev/null && touch '" + reached + "'; exit 0",
              kThreeTagged);
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(FileExists(reached));
  EXPECT_EQ(Hex(ReadFile(out)), Hex(ThreeEntries()));
}

TEST(CommandE2e, AMissingCommandIsNotFound) {
  const Ended end = RunWith("|no-such-printer-command -o raw", kEnter);
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(end.after.rfind("Runtime error 002 at 0001:3C00.\r", 0), 0u) << end.after;
  EXPECT_NE(end.after.find("LPT1 (|no-such-printer-command -o raw): no-such-printer-command: "
                           "command not found"),
            std::string::npos)
      << end.after;
}

// One the shell itself finds missing (exit 127) gives the same number.
TEST(CommandE2e, TheShellsNotFoundIsNotFound) {
  const Ended end = RunWith("|cat >/dev/null; no-such-printer-command", kEnter);
  EXPECT_EQ(end.code, 2);
  EXPECT_NE(end.after.find("): the command ended with exit status 127 (command not found)"),
            std::string::npos)
      << end.after;
}

// What the command writes is kept while the list is shown and shown once the
// terminal is given back.
// Also with a TMPDIR that cannot take the file it is kept in.
TEST(CommandE2e, ItsOwnOutputDoesNotTouchTheScreen) {
  for (const char* tmpdir : {"", "/nonexistent-tmpdir"}) {
    SCOPED_TRACE(std::string("TMPDIR=") + tmpdir);
    TempDir dir;
    const std::string out = dir.Path() + "/printed";
    MenuRun run(kP2200, {{"TMPDIR", tmpdir}}, {},
                "|echo said-on-\"stdout\"; echo said-on-\"stderr\" >&2; cat > '" + out + "'");
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(run.Finish(kThreeTagged));
    EXPECT_EQ(run.pty.End().code, 0);
    const std::string& all = run.pty.Output();
    const size_t left = all.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    for (const char* said : {"said-on-stdout", "said-on-stderr"}) {
      EXPECT_EQ(all.find(said), all.find(said, left)) << said << " shown over the list";
    }
    const std::string after = AfterLeaving(run.pty);
    EXPECT_NE(after.find("said-on-stdout"), std::string::npos) << after;
    EXPECT_NE(after.find("said-on-stderr"), std::string::npos) << after;
    EXPECT_EQ(Hex(ReadFile(out)), Hex(ThreeEntries()));
    ExpectTerminalGivenBack(run.pty);
  }
}

// A command that writes without measure: its first 64 KiB are shown once
// the terminal is given back, then how much was left out; the rest is
// neither kept (a TMPDIR of the test's own) nor shown.
TEST(CommandE2e, ItsOutputIsKeptUpTo64KiBAndTheRestCounted) {
  constexpr long kWritten = 10'000'000;
  constexpr long kKept = 64 * 1024;
  TempDir tmp;
  const Ended end = RunWith("|cat >/dev/null; yes | head -c " + std::to_string(kWritten),
                            kThreeTagged, {{"TMPDIR", tmp.Path()}});
  EXPECT_EQ(end.code, 0);
  std::string lines;
  for (long i = 0; i < kKept / 2; ++i) lines += "y\r\n";
  const std::string left_out = "(" + std::to_string(kWritten - kKept) +
                               " more bytes of the command's output were left out)\r\n";
  const size_t first = end.after.find("y\r\n");
  ASSERT_NE(first, std::string::npos) << end.after.substr(0, 200);
  EXPECT_EQ(end.after.substr(first, lines.size() + left_out.size()), lines + left_out);
  EXPECT_LT(end.after.size(), lines.size() + left_out.size() + 1024);
}

// SIGTERM while the command's kept output is shown at the end, the
// terminal reading slowly: what was shown is never shown again.
TEST(CommandE2e, ASignalWhileItsOutputIsShownDoesNotShowItAgain) {
  constexpr int kLines = 300000;
  // No mouse, so no status request is left unread for the terminal to
  // answer once it reads again.
  MenuRun run(kP2200, {{"VPC_MOUSE", "off"}}, {}, "|cat >/dev/null; seq " + std::to_string(kLines));
  ASSERT_TRUE(run.Ready());
  run.pty.Send(kEnter);
  // Nothing is read: the program ends up held writing the output to its
  // standard error (the terminal again), in the middle of it.
  const auto held_showing = [&] {
    std::ifstream in("/proc/" + std::to_string(run.pty.Pid()) + "/syscall");
    long call = -1;
    std::string fd;
    return in >> call >> fd && call == SYS_write && std::stol(fd, nullptr, 16) == STDERR_FILENO;
  };
  for (int i = 0; i < kWaitMs / 10 && !held_showing(); ++i) usleep(10000);
  ASSERT_TRUE(held_showing());
  run.pty.Kill(SIGTERM);
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_FALSE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().signal, SIGTERM);
  std::string all;
  for (int i = 1; i <= kLines; ++i) all += std::to_string(i) + "\r\n";
  const std::string after = AfterLeaving(run.pty);
  const size_t first = after.find("1\r\n2\r\n");
  ASSERT_NE(first, std::string::npos) << after.substr(0, 200);
  const std::string shown = after.substr(first);
  EXPECT_LT(shown.size(), all.size());
  const size_t differs =
      std::mismatch(shown.begin(), shown.end(), all.begin()).first - shown.begin();
  EXPECT_EQ(differs, shown.size())
      << "shown again from " << differs << ": " << shown.substr(differs, 40);
}

// Run with standard input, output and error closed (the terminal only as
// /dev/tty): a command's output goes nowhere, as the program's own does,
// not into a pipe of the program's that it fills.
TEST(CommandE2e, WithStandardDescriptorsClosedItsOutputGoesNowhere) {
  TempDir dir;
  const std::string out = dir.Path() + "/printed";
  RunOptions options;
  options.standard_fds_closed = true;
  MenuRun run(kP2200, {}, options, "|cat > '" + out + "'; seq 100000");
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(kThreeTagged));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(out)), Hex(ThreeEntries()));
  ExpectTerminalGivenBack(run.pty);
}

// While a command finishes, the screen (cleared by the program) says what
// it waits for and how to stop it.
TEST(CommandE2e, TheScreenSaysWhatTheEndWaitsFor) {
  MenuRun run(kP2200, {}, {}, "|sleep 2; cat >/dev/null");
  ASSERT_TRUE(run.Ready());
  run.pty.Send(kEnter);
  EXPECT_TRUE(run.pty.WaitForText("Finishing the print job (Ctrl-C stops it)", kWaitMs))
      << run.pty.ScreenText();
  EXPECT_TRUE(run.pty.ScreenContains("LPT1 |sleep 2;")) << run.pty.ScreenText();
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectTerminalGivenBack(run.pty);
}

// Without libcups (here: a broken one found first) a CUPS form is not found,
// and the notice names the package to install.
TEST(CupsLibraryE2e, WithoutLibcupsTheNoticeNamesThePackage) {
  TempDir dir;
  std::ofstream(dir.Path() + "/libcups.so.2") << "not a library";
  const Ended end = RunWith("cups:dotmatrix", kEnter, {{"LD_LIBRARY_PATH", dir.Path()}});
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(end.after.rfind("Runtime error 002 at 0001:3C00.\r", 0), 0u) << end.after;
  EXPECT_NE(end.after.find("LPT1 (cups:dotmatrix): printing through CUPS needs libcups.so.2 "
                           "(Debian package libcups2)"),
            std::string::npos)
      << end.after;
}

// Ctrl-C while the program waits for the command at the end: "^C", 255, at
// once, and what the command started is ended with it.
TEST(CommandE2e, CtrlCWhileWaitingForTheCommandEndsBoth) {
  TempDir dir;
  const std::string pid_file = dir.Path() + "/pid";
  MenuRun run(kP2200, {}, {}, "|cat >/dev/null; sleep 30 & echo $! > '" + pid_file + "'; wait");
  ASSERT_TRUE(run.Ready());
  run.pty.Send(kEnter);
  ASSERT_TRUE(run.pty.WaitFor([&] { return FileExists(pid_file); }, kWaitMs));
  run.pty.Send("\x03");
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 255);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
  ExpectTerminalGivenBack(run.pty);
  const pid_t sleeper = static_cast<pid_t>(std::stoi(ReadFile(pid_file)));
  EXPECT_TRUE(tests::WaitUntilGone(sleeper));
}

// A name that merely holds a colon is a path.
TEST(PathE2e, APathWithAColonIsAPath) {
  TempDir dir;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);  // the program starts here
  const Ended end = RunWith("./cups:x", kEnter);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(Hex(ReadFile(dir.Path() + "/cups:x")), Hex(EntryBytes(*kP2200.catalogue, 1)));
}

}  // namespace
}  // namespace e2e
