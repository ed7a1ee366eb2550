// The two programs against printers that fail them: one that stops taking
// bytes, Ctrl-C while a send waits, a printer another program holds, a file
// standing for a printer when nothing is sent, and LPT1 text that is no
// plain path.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "tests/e2e/menu_run.h"
#include "tests/support/clock.h"
#include "tests/support/full_fifo.h"

namespace e2e {
namespace {

const MenuProgram& P2200() { return kPrograms[0]; }
const MenuProgram& Kx1180() { return kPrograms[1]; }

using tests::NowMs;

// Long enough for the program to take the key and be held in the send.
void LetTheSendBlock(MenuRun& run) { run.pty.Settle(400, 2000); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file at the file-size limit (ulimit -f): a write it refuses, reported as
// every refused write is, never a death by SIGXFSZ; and no command is cut in
// the file. With room for 2 bytes: Form Feed (1 byte) goes in, Reset
// Printer (2) does not, not even its first byte.
TEST(PrinterFileLimit, AFileAtTheLimitIs159AndNoCommandIsCut) {
  MenuRun run(P2200(), {}, {}, "", {"prlimit", "--fsize=2", "--"});
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  const auto tagged = [&](int entry) {
    return run.pty.WaitFor(
        [&] { return run.pty.CellAt(kTop + entry - 1, P2200().left + 1).glyph == "√"; }, kWaitMs);
  };
  run.pty.Send(kSpace);  // entry 1, Form Feed
  ASSERT_TRUE(tagged(1));
  run.pty.Send(std::string(kDown) + kDown + kSpace);  // entry 3, Reset Printer
  ASSERT_TRUE(tagged(3));
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_TRUE(run.pty.End().exited) << "signal " << run.pty.End().signal;
  EXPECT_EQ(run.pty.End().code, 159);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("Runtime error 159 at 0003:4000.\r", 0), 0u) << after;
  EXPECT_NE(after.find("p2200menu: LPT1 (" + run.Lpt1() + "): File too large"), std::string::npos)
      << after;
  EXPECT_EQ(run.Sent(), "\x0c");
}

// A printer that stops taking bytes.

TEST(PrinterNotReady, NothingAcceptedForTheTimeoutIs152) {
  TempDir dir;
  tests::FullFifo fifo(dir.Path() + "/printer");
  MenuRun run(P2200(), {{"VPC_LPT1_TIMEOUT", "1"}}, {}, fifo.Path());
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  const double start = NowMs();
  run.pty.Send(kEnter);
  ASSERT_TRUE(run.pty.WaitForEnd(5000));
  const double took = NowMs() - start;
  EXPECT_GE(took, 900);
  EXPECT_LT(took, 5000);
  RecordProperty("not_ready_after_ms", static_cast<int>(took));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 152);
  ExpectTerminalGivenBack(run.pty);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_EQ(after.rfind("Runtime error 152 at 0001:4000.\r", 0), 0u) << after;
  EXPECT_NE(
      after.find("p2200menu: LPT1 (" + fifo.Path() + "): not ready: nothing accepted for 1 s"),
      std::string::npos)
      << after;
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

// A send the printer holds: after a second the last row says what the
// program waits for and that Ctrl-C stops it, below the list; once the
// printer takes the bytes the run ends as ever.
TEST(PrinterNotReady, ASendThePrinterHoldsSaysSoOnTheLastRow) {
  TempDir dir;
  tests::FullFifo fifo(dir.Path() + "/printer");
  MenuRun run(P2200(), {}, {}, fifo.Path());
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(kEnter);
  ASSERT_TRUE(run.pty.WaitForText(
      "Waiting for the printer to take the bytes (Ctrl-C stops it): LPT1 /", 3 * kWaitMs))
      << run.pty.ScreenText();
  EXPECT_EQ(run.pty.RowText(24).rfind("Waiting for the printer", 0), 0u) << run.pty.ScreenText();
  EXPECT_TRUE(run.pty.CellAt(24, 0).reverse);
  EXPECT_TRUE(run.FrameShown(run.pty)) << run.pty.ScreenText();
  EXPECT_TRUE(run.pty.Running());
  const std::string drained = fifo.Read();
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(AfterLeaving(run.pty), "");
  EXPECT_TRUE(drained + fifo.Read() == fifo.Filler() + EntryBytes(*P2200().catalogue, 1));
}

TEST(PrinterNotReady, BadTimeoutIsRefusedAtStart) {
  const DetachedRun r = RunDetached({kPrograms[0].path}, {{"VPC_LPT1_TIMEOUT", "soon"}}, 5000);
  EXPECT_TRUE(r.ending.exited);
  EXPECT_EQ(r.ending.code, 1);
  EXPECT_NE(r.err.find("VPC_LPT1_TIMEOUT=soon"), std::string::npos) << r.err;
}

// Ctrl-C while a send waits on the printer: "^C", 255, the terminal given
// back and nothing more sent, however it comes and however often.
struct BreakCase {
  const char* name;
  bool by_kill;  // SIGINT from kill, else the terminal's Ctrl-C byte
  int presses;
  int apart_ms;  // between kills
  // The terminal speaks the keyboard protocol: the wait pops it, so that
  // the terminal sends Ctrl-C as the byte the tty makes SIGINT of.
  bool keyboard_protocol = false;
};

const BreakCase kBreakCases[] = {
    {"ctrl_c_once", false, 1, 0},
    {"ctrl_c_thrice_at_once", false, 3, 0},
    {"kill_once", true, 1, 0},
    {"kill_thrice_apart", true, 3, 30},
    {"ctrl_c_keyboard_protocol", false, 1, 0, true},
};

class BreakDuringSend : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakDuringSend, EndsWithCaretC255AndSendsNothingMore) {
  const BreakCase& c = GetParam();
  TempDir dir;
  tests::FullFifo fifo(dir.Path() + "/printer");
  RunOptions options;
  options.keyboard_protocol = c.keyboard_protocol;
  MenuRun run(P2200(), {}, options, fifo.Path());
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  if (c.keyboard_protocol) {
    ASSERT_TRUE(run.pty.WaitFor([&] { return run.pty.Keyboard().Flags() == 1; }, kWaitMs));
  }
  // Entries 1 to 3 tagged; the first one's write finds the printer full.
  run.pty.Send(Times(3, kSpace) + kEnter);
  LetTheSendBlock(run);
  if (c.keyboard_protocol) {
    ASSERT_TRUE(run.pty.WaitFor([&] { return run.pty.Keyboard().Flags() == 0; }, kWaitMs));
  }
  const double start = NowMs();
  if (c.by_kill) {
    for (int i = 0; i < c.presses; ++i) {
      run.pty.Kill(SIGINT);
      // The terminal goes on answering meanwhile, as a real one does.
      for (const double next = NowMs() + c.apart_ms; NowMs() < next;) {
        run.pty.Read(static_cast<int>(next - NowMs()));
      }
    }
  } else {
    // All in one write, so all come while the send waits: a press during
    // the wait at exit is another matter.
    run.pty.Send(Times(c.presses, "\x03"));
  }
  ASSERT_TRUE(run.pty.WaitForEnd(5000)) << "still sending";
  RecordProperty("ended_after_ms", static_cast<int>(NowMs() - start));
  EXPECT_TRUE(run.pty.End().exited) << "signal " << run.pty.End().signal;
  EXPECT_EQ(run.pty.End().code, 255);
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(AfterLeaving(run.pty), "^C\r\r\n");
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

INSTANTIATE_TEST_SUITE_P(Presses, BreakDuringSend, testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One printer, two programs.

// A file that is there is held from the start (a missing one from the
// first command sent, which makes it).
TEST(PrinterInUse, SecondProgramOnTheSameFileGets32) {
  TempDir dir;
  const std::string shared = dir.Path() + "/printer.out";
  WriteFile(shared, "an earlier job");
  MenuRun first(P2200(), {}, {}, shared);
  ASSERT_TRUE(first.Ready()) << first.pty.ScreenText();
  MenuRun second(Kx1180(), {}, {}, shared);
  ASSERT_TRUE(second.Ready()) << second.pty.ScreenText();

  ASSERT_TRUE(second.Finish(kEnter));
  EXPECT_TRUE(second.pty.End().exited);
  EXPECT_EQ(second.pty.End().code, 32);
  ExpectTerminalGivenBack(second.pty);
  const std::string after = AfterLeaving(second.pty);
  EXPECT_EQ(after.rfind("Runtime error 032 at 0001:3C00.\r", 0), 0u) << after;
  EXPECT_NE(after.find("kx1180menu: LPT1 (" + shared + "): in use by another program"),
            std::string::npos)
      << after;

  ASSERT_TRUE(first.Finish(kEnter));
  EXPECT_EQ(first.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(shared)), Hex(EntryBytes(*P2200().catalogue, 1)));
}

// A file standing for a printer keeps its contents when nothing is sent.

struct KeepCase {
  const char* name;
  std::string keys;
  int code;
};

const KeepCase kKeepCases[] = {
    {"esc_nothing_tagged", kEsc, 0},
    {"esc_after_tagging_and_untagging", std::string(kSpace) + kSpace + kEsc, 0},
    {"ctrl_c_with_entries_tagged", std::string(kSpace) + kDown + kSpace, 255},
};

class FileKept : public testing::TestWithParam<KeepCase> {};

// Ends the run as the case says: its keys, or, for Ctrl-C, its keys (a tag
// seen on the screen) and then Ctrl-C.
void EndAs(MenuRun& run, const KeepCase& c) {
  if (c.code == 255) {
    run.pty.Send(c.keys);
    ASSERT_TRUE(run.pty.WaitFor(
        [&] { return run.pty.CellAt(kTop + 1, P2200().left + 1).glyph == "√"; }, kWaitMs));
    ASSERT_TRUE(run.Finish("\x03"));
  } else {
    ASSERT_TRUE(run.Finish(c.keys));
  }
}

TEST_P(FileKept, UntouchedWhenNothingIsSent) {
  const KeepCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Path() + "/capture.prn";
  const std::string before = std::string("what the last job sent\x1b@\x0c\0end", 29);
  WriteFile(path, before);
  MenuRun run(P2200(), {}, {}, path);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_NO_FATAL_FAILURE(EndAs(run, c));
  EXPECT_EQ(run.pty.End().code, c.code);
  EXPECT_TRUE(ReadFile(path) == before) << Hex(ReadFile(path));
}

INSTANTIATE_TEST_SUITE_P(Ends, FileKept, testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file is made at the first command sent: a run that sends
// nothing leaves none, however it ends.
TEST(FileKept, AMissingFileIsNotMadeWhenNothingIsSent) {
  for (const KeepCase& c : kKeepCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Path() + "/new.prn";
    MenuRun run(P2200(), {}, {}, path);
    ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
    EXPECT_FALSE(FileExists(path)) << "made at the start";
    ASSERT_NO_FATAL_FAILURE(EndAs(run, c));
    EXPECT_EQ(run.pty.End().code, c.code);
    EXPECT_FALSE(FileExists(path));
  }
}

TEST(FileKept, ARunThatSendsLeavesExactlyItsOwnBytes) {
  TempDir dir;
  const std::string path = dir.Path() + "/capture.prn";
  WriteFile(path, std::string(3000, 'o'));
  MenuRun run(Kx1180(), {}, {}, path);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(std::string(kDown) + kEnter));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(path)), Hex(EntryBytes(*Kx1180().catalogue, 2)));
}

// A form LPT1 does not know, written as a user means a printer: refused
// with 2 and a notice that says how a file of that name is written, and no
// such file made in the current folder.
TEST(NearMissForm, IsRefusedWithAHintInsteadOfPrintingToAFile) {
  TempDir dir;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);  // the program's current folder
  for (const char* lpt1 : {"socket:127.0.0.1:9100", "ipp://printer.local/ipp/print"}) {
    SCOPED_TRACE(lpt1);
    MenuRun run(P2200(), {}, {}, lpt1);
    ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
    ASSERT_TRUE(run.Finish(kEnter));
    EXPECT_EQ(run.pty.End().code, 2);
    ExpectTerminalGivenBack(run.pty);
    const std::string after = AfterLeaving(run.pty);
    EXPECT_EQ(after.rfind("Runtime error 002 at 0001:3C00.\r", 0), 0u) << after;
    EXPECT_NE(after.find(std::string("p2200menu: LPT1 (") + lpt1 + "): not a form LPT1 knows"),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("./NAME"), std::string::npos) << after;
  }
  EXPECT_EQ(chdir(cwd), 0);
  EXPECT_EQ(system(("test -z \"$(ls -A '" + dir.Path() + "')\"").c_str()), 0);
}

// LPT1 text in notices: shown escaped, and cut when long.

TEST(Lpt1Notice, EscapeSequencesAreShownNotObeyed) {
  const std::string lpt1 = "/dev/nonexistent\x1b[7mlp\x1b[0m";
  MenuRun run(P2200(), {}, {}, lpt1);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 2);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_NE(
      after.find("p2200menu: LPT1 (/dev/nonexistent\\e[7mlp\\e[0m): No such file or directory"),
      std::string::npos)
      << after;
  EXPECT_EQ(after.find('\x1b'), std::string::npos) << after;
  // Nothing on the screen turned to reverse video.
  for (int row = 0; row < run.pty.Rows(); ++row) {
    for (int col = 0; col < run.pty.Cols(); ++col) {
      ASSERT_FALSE(run.pty.CellAt(row, col).reverse) << "row " << row << " col " << col;
    }
  }
}

TEST(Lpt1Notice, LongTextIsCut) {
  const std::string lpt1 = "/dev/" + std::string(4995, 'x');
  MenuRun run(Kx1180(), {}, {}, lpt1);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 3);
  const std::string after = AfterLeaving(run.pty);
  EXPECT_NE(
      after.find("kx1180menu: LPT1 (/dev/" + std::string(194, 'x') + "\u2026): File name too long"),
      std::string::npos)
      << after.substr(0, 400);
  EXPECT_LT(after.size(), 400u);
}

}  // namespace
}  // namespace e2e
