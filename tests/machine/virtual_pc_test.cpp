#include "platform/machine/virtual_pc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/posix/lpt1/posix_lpt1.h"
#include "platform/posix/terminal/terminal_host.h"
#include "tests/posix/printer_fixtures.h"
#include "tests/posix/program_exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vterm_screen.h"

namespace vpc {
namespace {

using vpc_test::ProgramExit;

// A terminal that answers each Wait from a script, keeps what was written,
// and keeps a clock that a wait with a timeout moves on.
class FakeTerminal : public Terminal {
 public:
  struct Step {
    std::string input;
    TerminalEvents events;
  };
  std::deque<Step> script;
  std::vector<int> waits;  // the timeout of each Wait
  int waits_not_reading = 0;
  std::string written;
  int writes = 0;
  int keyboard_asks = 0;
  // A Ctrl-C from another thread: Wait reports it, event_fd wakes a wait.
  int event_fd = -1;
  std::atomic<bool> pending_break{false};
  std::vector<bool> watch_breaks;  // each WatchBreaks
  int64_t now = 1000;

  void Write(const std::string& bytes) override {
    written += bytes;
    ++writes;
  }
  TerminalEvents Wait(int timeout_ms, std::string* input) override {
    waits.push_back(timeout_ms);
    if (event_fd >= 0) {
      char buf[16];
      while (read(event_fd, buf, sizeof buf) > 0) {
      }
    }
    if (pending_break.exchange(false)) {
      TerminalEvents ctrl_c;
      ctrl_c.breaks = 1;
      return ctrl_c;
    }
    if (input == nullptr) {  // not reading: the input stays where it is
      ++waits_not_reading;
      now += timeout_ms > 0 ? timeout_ms : 0;
      return {};
    }
    if (script.empty()) {
      if (timeout_ms < 0) throw std::runtime_error("would wait for ever");
      now += timeout_ms;
      return {};
    }
    Step s = script.front();
    script.pop_front();
    *input += s.input;
    return s.events;
  }
  void KeyboardAsked() override { ++keyboard_asks; }
  int EventFd() override { return event_fd; }
  void WatchBreaks(bool on) override { watch_breaks.push_back(on); }
  int64_t NowMs() override { return now; }
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override {
    throw ProgramExit{code, output, notices};
  }
};

class VirtualPcTest : public testing::Test {
 protected:
  explicit VirtualPcTest(bool mouse = false) : pc_(Settings{}, mouse, host_, lpt1_) {}

  pc::Registers Int(uint8_t number, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    r.zero = true;
    pc_.Interrupt(number, r);
    return r;
  }
  void Script(std::string input, TerminalEvents events = {}) {
    term_.script.push_back({std::move(input), events});
  }

  FakeTerminal term_;
  TerminalHost host_{TerminalTraits{}, InputOptions{Settings{}.esc_delay_ms}, term_};
  PosixLpt1 lpt1_{Settings{}.lpt1_timeout_s, [this] { return term_.EventFd(); }};
  VirtualPc pc_;
};

TEST_F(VirtualPcTest, KeyCheckFindsATypedKeyWithoutWaiting) {
  Script("a");
  pc::Registers r = Int(0x16, 0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.Al(), 'a');
  EXPECT_EQ(term_.waits, std::vector<int>{0});
  EXPECT_EQ(Int(0x16, 0x0000).Al(), 'a');  // still there until read
}

TEST_F(VirtualPcTest, AnEmptyKeyCheckSendsTheFrameAndOnlyATightPollWaits) {
  pc_.StoreVideoWord(0xB800, 0, 0x1F41);
  pc::Registers r = Int(0x16, 0x0100);
  EXPECT_TRUE(r.zero);
  EXPECT_EQ(term_.writes, 1);
  EXPECT_NE(term_.written.find('A'), std::string::npos);
  for (int t : term_.waits) EXPECT_EQ(t, 0);  // the first check only looks

  // Checked again a while later: a program busy between checks only looks.
  term_.now += 10;
  term_.waits.clear();
  Int(0x16, 0x0100);
  for (int t : term_.waits) EXPECT_EQ(t, 0);

  // Checked again at once: a program that only polls, which waits for input.
  for (int i = 0; i < 3; ++i) Script("");  // the two looks, then the wait
  term_.waits.clear();
  Int(0x16, 0x0100);
  EXPECT_EQ(term_.writes, 1);  // nothing new to send
  EXPECT_EQ(term_.waits.back(), -1);

  // Drawing in between: the program is busy, so the next check only looks.
  pc_.StoreVideoWord(0xB800, 2, 0x1F42);
  term_.waits.clear();
  Int(0x16, 0x0100);
  EXPECT_EQ(term_.writes, 2);
  for (int t : term_.waits) EXPECT_EQ(t, 0);
}

TEST_F(VirtualPcTest, AKeyReadSendsTheFrameThenWaitsForAKey) {
  pc_.StoreVideoWord(0xB800, 0, 0x0758);
  Script("");
  Script("");
  Script("q");
  pc::Registers r = Int(0x16, 0x0000);
  EXPECT_EQ(r.Al(), 'q');
  EXPECT_EQ(term_.writes, 1);
  EXPECT_EQ(term_.waits.back(), -1);
}

TEST_F(VirtualPcTest, APasteLongerThanTheTypeAheadBufferLosesNoKey) {
  // 300 Spaces, End and Space in one read.
  Script(std::string(300, ' ') + "\x1b[F ");
  std::vector<uint16_t> keys;
  for (int i = 0; i < 302; ++i) keys.push_back(Int(0x16, 0x0000).ax);
  std::vector<uint16_t> want(300, 0x3920);
  want.push_back(0x4F00);
  want.push_back(0x3920);
  EXPECT_EQ(keys, want);
  // While the buffer was full the terminal was not read.
  EXPECT_GT(term_.waits_not_reading, 0);
  EXPECT_TRUE(term_.script.empty());
}

TEST_F(VirtualPcTest, CtrlCIsCtrlBreak) {
  TerminalEvents ctrl_c;
  ctrl_c.breaks = 1;
  EXPECT_EQ(pc_.ReadLowWord(0x0470) & 0x8000, 0);
  Script("xy", ctrl_c);  // typed ahead, then Ctrl-C
  pc::Registers r = Int(0x16, 0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x0000);  // the typed keys are gone; a 0000 keystroke is there
  EXPECT_NE(pc_.ReadLowWord(0x0470) & 0x8000, 0);
  EXPECT_EQ(Int(0x16, 0x0000).ax, 0x0000);
}

TEST_F(VirtualPcTest, ARawCtrlCByteIsCtrlBreakToo) {
  Script("\x03");
  Int(0x16, 0x0100);
  EXPECT_NE(pc_.ReadLowWord(0x0470) & 0x8000, 0);
}

TEST_F(VirtualPcTest, CtrlCWhileAReadWaitsEndsTheWait) {
  TerminalEvents ctrl_c;
  ctrl_c.breaks = 1;
  Script("");
  Script("", ctrl_c);
  EXPECT_EQ(Int(0x16, 0x0000).ax, 0x0000);
  EXPECT_GE(term_.keyboard_asks, 1);
}

TEST_F(VirtualPcTest, DelaySendsTheFrameAndWaitsThatLong) {
  pc_.StoreVideoWord(0xB800, 0, 0x0758);
  int64_t start = term_.now;
  pc::Registers r = Int(0x15, 0x8600, 0x0001, 0x86A0);  // 100000 us
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(term_.now - start, 100);
  EXPECT_EQ(term_.writes, 1);
  r = Int(0x15, 0x8800);
  EXPECT_TRUE(r.carry);
  // The longest delay a program can ask for is not cut short by rounding.
  start = term_.now;
  Int(0x15, 0x8600, 0xFFFF, 0xFFFF);
  EXPECT_EQ(term_.now - start, 4294968);
}

TEST_F(VirtualPcTest, KeysTypedDuringADelayWait) {
  Script("k");
  Int(0x15, 0x8600, 0, 20000);
  EXPECT_EQ(Int(0x16, 0x0000).Al(), 'k');
}

TEST_F(VirtualPcTest, ResumeAndResizeRedrawEverything) {
  pc_.Flush();
  int first = term_.writes;
  std::string first_frame = term_.written;
  pc_.Flush();
  EXPECT_EQ(term_.writes, first);  // nothing changed, nothing sent
  TerminalEvents resumed;
  resumed.resumed = true;
  Script("", resumed);
  pc_.Flush();
  EXPECT_EQ(term_.writes, first + 1);
  TerminalEvents resized;
  resized.resized = true;
  resized.rows = 30;
  resized.cols = 100;
  Script("", resized);
  pc_.Flush();
  EXPECT_EQ(term_.writes, first + 2);
}

TEST_F(VirtualPcTest, StandardOutputIsKeptForTheEndAndTheFrameGoesFirst) {
  pc_.StoreVideoWord(0xB800, 0, 0x0758);
  Int(0x21, 0x0600, 0, 'O');
  Int(0x21, 0x0600, 0, 'K');
  EXPECT_EQ(term_.writes, 1);
  EXPECT_EQ(term_.written.find('O'), std::string::npos);
  pc_.Notice("a notice");
  try {
    Int(0x21, 0x4C07);
    FAIL() << "4Ch came back";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(e.output, "OK");
    EXPECT_EQ(e.notices, std::vector<std::string>{"a notice"});
  }
}

TEST_F(VirtualPcTest, NoMouseMeansNoVectorAndNoDriver) {
  EXPECT_EQ(pc_.ReadLowWord(0x00CC), 0);
  pc::Registers r = Int(0x33, 0x0000);
  EXPECT_EQ(r.ax, 0x0000);
}

class VirtualPcWithMouse : public VirtualPcTest {
 protected:
  VirtualPcWithMouse() : VirtualPcTest(true) {}
};

TEST_F(VirtualPcWithMouse, TheVectorIsSetAndTheDriverAnswers) {
  EXPECT_NE(pc_.ReadLowWord(0x00CC), 0);
  pc::Registers r = Int(0x33, 0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
}

TEST_F(VirtualPcTest, VideoServicesAndStatusPortReachTheAdapter) {
  EXPECT_EQ(Int(0x10, 0x0F00).Al(), 3);
  Int(0x10, 0x0100, 0x0E00);
  EXPECT_FALSE(pc_.Video().CursorVisible());
  bool retrace = false;
  for (int i = 0; i < 16; ++i) retrace |= (pc_.InPort(0x3DA) & 0x08) != 0;
  EXPECT_TRUE(retrace);
  EXPECT_EQ(pc_.InPort(0x60), 0xFF);
}

TEST_F(VirtualPcTest, ATerminalTooSmallShowsTheSizeNeededFirst) {
  pc_.StoreVideoWord(0xB800, 0, 0x0758);
  pc_.Flush();
  term_.written.clear();
  TerminalEvents resized;
  resized.resized = true;
  resized.rows = 5;
  resized.cols = 20;
  Script("", resized);
  pc_.Flush();
  tests::VtermScreen vt(5, 20);
  vt.Feed(term_.written);
  EXPECT_EQ(vt.RowText(4), "80x25 needed: termin");
  EXPECT_TRUE(vt.At(4, 0).reverse);
  EXPECT_EQ(vt.At(0, 0).glyph, "X");  // what fits of the screen above it
}

// A status on the last row, and the screen's own row again once it is
// taken away.
TEST_F(VirtualPcTest, AStatusTakenAwayLeavesTheScreensLastRowAsItIs) {
  const uint16_t last_row = 24 * 80 * 2;
  pc_.StoreVideoWord(0xB800, last_row, 0x1F5A);  // 'Z', white on blue
  pc_.StoreVideoWord(0xB800, last_row + 2, 0x1F59);
  pc_.Flush();
  tests::VtermScreen vt;
  pc_.ShowStatus("Waiting for the printer");
  vt.Feed(term_.written);
  const size_t fed = term_.written.size();
  EXPECT_EQ(vt.RowText(24).substr(0, 23), "Waiting for the printer");
  EXPECT_TRUE(vt.At(24, 0).reverse);
  pc_.ShowStatus("");
  vt.Feed(term_.written.substr(fed));
  EXPECT_EQ(vt.RowText(24), "ZY" + std::string(78, ' '));
  EXPECT_FALSE(vt.At(24, 0).reverse);
}

// Ctrl-C and the printer: DOS ends the program as on Ctrl-C during a call,
// whether the break came before the write or while it waited.
class VirtualPcPrinterTest : public VirtualPcTest {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override { unsetenv("LPT1"); }
  uint16_t OpenLpt1() {
    pc::Registers r;
    r.ax = 0x3C00;
    r.buffer = "LPT1";
    pc_.Interrupt(0x21, r);
    EXPECT_FALSE(r.carry);
    return r.ax;
  }
  // A write to LPT1 that must end the program.
  ProgramExit WriteEnds(uint16_t handle, const char* bytes) {
    pc::Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(strlen(bytes));
    r.buffer = bytes;
    try {
      pc_.Interrupt(0x21, r);
    } catch (const ProgramExit& e) {
      return e;
    }
    ADD_FAILURE() << "the write came back, carry " << r.carry << " ax " << r.ax;
    return {};
  }
  tests::TempDir temp_;
  const std::string& dir_ = temp_.Path();
};

TEST_F(VirtualPcPrinterTest, CtrlCBeforeAWriteSendsNothing) {
  const std::string path = dir_ + "/capture";
  std::ofstream(path) << "kept";
  setenv("LPT1", path.c_str(), 1);
  const uint16_t handle = OpenLpt1();
  TerminalEvents ctrl_c;
  ctrl_c.breaks = 1;
  Script("", ctrl_c);
  const ProgramExit e = WriteEnds(handle, "\x1b@");
  EXPECT_EQ(e.code, 255);
  EXPECT_EQ(e.output, "^C\r\n");
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(VirtualPcPrinterTest, CtrlCWhileAWriteWaitsEndsIt) {
  tests::FullFifo fifo(dir_ + "/fifo");
  setenv("LPT1", fifo.Path().c_str(), 1);
  int wake[2];
  ASSERT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
  term_.event_fd = wake[0];
  const uint16_t handle = OpenLpt1();
  std::thread press([&] {
    usleep(200 * 1000);
    term_.pending_break = true;
    const char c = 0;
    EXPECT_EQ(write(wake[1], &c, 1), 1);
  });
  const ProgramExit e = WriteEnds(handle, "\x0c");
  press.join();
  EXPECT_EQ(e.code, 255);
  EXPECT_EQ(e.output, "^C\r\n");
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
  // Presses do not count as the program being stuck while it waited, nor
  // once the break had ended the wait.
  ASSERT_FALSE(term_.watch_breaks.empty());
  EXPECT_TRUE(term_.watch_breaks.front());
  EXPECT_TRUE(term_.watch_breaks.back());
  close(wake[0]);
  close(wake[1]);
}

}  // namespace
}  // namespace vpc
