// The printer channel and the dispatch, run against the virtual PC's DOS on
// real files, devices and pipes.
#include "platform/machine/dos_devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogues/printer_channel.h"
#include "platform/posix/lpt1/posix_lpt1.h"
#include "platform/posix/lpt1/printer_port.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "printer_catalogues.h"
#include "tests/posix/printer_fixtures.h"
#include "tests/posix/program_exit.h"
#include "tests/support/print_servers.h"
#include "tests/support/temp_dir.h"

namespace {

using vpc_test::ProgramExit;

class FakeHost : public vpc::DosHost {
 public:
  bool Broken() override { return breaks.Broken(); }
  void Watching(bool on) override { breaks.Watching(on); }

  void StandardOutput(const uint8_t* data, size_t size) override {
    out.append(reinterpret_cast<const char*>(data), size);
  }
  void Notice(const std::string& line) override { notices.push_back(line); }
  void ShowStatus(const std::string& line) override {
    std::lock_guard<std::mutex> hold(status_mutex);
    statuses.push_back(line);
    if (!line.empty() && status_shown_at_ms == 0) status_shown_at_ms = vpc_test::NowMs();
  }
  std::vector<std::string> Statuses() {
    std::lock_guard<std::mutex> hold(status_mutex);
    return statuses;
  }
  [[noreturn]] void Exit(uint8_t code) override {
    if (exit_for_real) _exit(code);
    throw ProgramExit{code, {}, {}};
  }
  vpc::HostText Text() const override {
    return {vpc::TextForm{vpc::LocaleIsUtf8()}, {}, "terminal"};
  }

  vpc_test::FakeBreaks breaks;
  std::string out;
  std::vector<std::string> notices;
  bool exit_for_real = false;
  std::atomic<int64_t> status_shown_at_ms{0};  // the first line shown

 private:
  std::mutex status_mutex;
  std::vector<std::string> statuses;
};

// The PC the catalogue code sees: DOS only.
class DosOnlyPc : public pc::Services {
 public:
  explicit DosOnlyPc(vpc::DosDevices& dos) : dos_(dos) { pc::SetPc(*this); }
  void Interrupt(uint8_t number, pc::Registers& regs) override {
    ASSERT_EQ(number, 0x21);
    dos_.Interrupt21(regs);
  }
  uint8_t InPort(uint16_t) override { return 0xFF; }
  void DisableInterrupts() override {}
  void EnableInterrupts() override {}
  uint16_t ReadLowWord(uint16_t) override { return 0; }
  void StoreVideoWord(uint16_t, uint16_t, uint16_t) override {}

 private:
  vpc::DosDevices& dos_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string Joined(const CommandCatalogue& catalogue, std::vector<int> entries) {
  std::string bytes;
  for (int i : entries) {
    const ControlSequence s = BuildSequence(catalogue, static_cast<uint8_t>(i));
    bytes.append(reinterpret_cast<const char*>(s.chars), s.Length());
  }
  return bytes;
}

class DosDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // as the virtual PC sets it at start-up
    ASSERT_FALSE(dir_.empty());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    unsetenv("LPT1");
  }

  void MapLpt1(const std::string& path) { setenv("LPT1", path.c_str(), 1); }
  std::string Temp(const char* name) const { return dir_ + "/" + name; }

  // The program's pass: open at start-up, send the tagged entries, end with
  // exit code 0 unless the failure report ended it first.
  int Run(const CommandCatalogue& catalogue, std::vector<int> tagged) {
    OpenPrinterChannel();
    return Send(catalogue, tagged);
  }
  int Send(const CommandCatalogue& catalogue, std::vector<int> tagged) {
    bool tags[256] = {};
    for (int i : tagged) tags[i] = true;
    try {
      SendTaggedCommands(catalogue, tags);
      pc::Terminate(0);
    } catch (const ProgramExit& end) {
      return end.code;
    }
  }

  // A DOS call straight to the devices.
  pc::Registers Dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                    const void* buffer = nullptr) {
    pc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.buffer = buffer;
    dos_.Interrupt21(r);
    return r;
  }

  tests::TempDir temp_;
  const std::string& dir_ = temp_.Path();
  std::string cwd_;
  FakeHost host_;
  vpc::PosixLpt1 lpt1_{30, [this] { return host_.breaks.BreakFd(); }};
  vpc::DosDevices dos_{host_, lpt1_};
  DosOnlyPc pc_{dos_};
};

TEST_F(DosDevicesTest, MappedFileReceivesExactlyTheTaggedBytes) {
  struct Case {
    const char* name;
    bool exists_before;
  };
  for (const Case& c : {Case{"old-capture", true}, Case{"new-capture", false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Temp(c.name);
    if (c.exists_before) std::ofstream(path) << "what an earlier run left, longer than now";
    MapLpt1(path);
    // Includes 00 bytes and a nine-byte joined entry.
    EXPECT_EQ(Run(P2200xeCatalogue, {1, 8, 14, 24, 45}), 0);
    EXPECT_EQ(ReadFile(path), Joined(P2200xeCatalogue, {1, 8, 14, 24, 45}));
    EXPECT_EQ(host_.out, "");
    EXPECT_TRUE(host_.notices.empty());
  }
}

TEST_F(DosDevicesTest, FullDeviceIsOutOfPaper) {
  MapLpt1("/dev/full");
  EXPECT_EQ(Run(KxP1180Catalogue, {19, 20, 42}), 159);
  EXPECT_EQ(host_.out, "Runtime error 159 at 0013:4000.\r\n");
  EXPECT_EQ(host_.notices, std::vector<std::string>{"LPT1 (/dev/full): No space left on device"});
}

TEST_F(DosDevicesTest, MissingDeviceGivesTheOpensErrorAndIsNotCreated) {
  const std::string missing = "/dev/nonexistent-lp-" + std::to_string(getpid());
  MapLpt1(missing);
  EXPECT_EQ(Run(P2200xeCatalogue, {5, 33}), 2);
  EXPECT_EQ(host_.out, "Runtime error 002 at 0005:3C00.\r\n");
  EXPECT_EQ(host_.notices,
            std::vector<std::string>{"LPT1 (" + missing + "): No such file or directory"});
  EXPECT_FALSE(Exists(missing));
}

TEST_F(DosDevicesTest, MissingDeviceWithNothingTaggedEndsNormallyWithoutANotice) {
  MapLpt1("/dev/nonexistent-lp-" + std::to_string(getpid()));
  EXPECT_EQ(Run(P2200xeCatalogue, {}), 0);
  EXPECT_EQ(host_.out, "");
  EXPECT_TRUE(host_.notices.empty());
}

TEST_F(DosDevicesTest, PathsIntoDevAreNeverCreated) {
  const std::string name = "nonexistent-lp-" + std::to_string(getpid());
  ASSERT_EQ(symlink("/dev", Temp("devdir").c_str()), 0);
  ASSERT_EQ(symlink(("/dev/" + name).c_str(), Temp("dangling").c_str()), 0);
  ASSERT_EQ(chdir("/dev"), 0);
  for (const std::string& path : {"/dev/" + name, Temp("devdir") + "/" + name, Temp("dangling"),
                                  name, "/dev/usb/lp0-" + name}) {
    SCOPED_TRACE(path);
    MapLpt1(path);
    const pc::Registers r = Dos(0x3C00, 0, 0, 0, "LPT1");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 2);
    EXPECT_FALSE(Exists("/dev/" + name));
  }
}

TEST_F(DosDevicesTest, BlockDeviceIsRefused) {
  const std::string node = Temp("disk");
  if (mknod(node.c_str(), S_IFBLK | 0600, makedev(7, 250)) != 0) GTEST_SKIP() << "no mknod here";
  MapLpt1(node);
  EXPECT_EQ(Run(KxP1180Catalogue, {1}), 5);
  EXPECT_EQ(host_.notices,
            std::vector<std::string>{"LPT1 (" + node + "): a block device, not a printer"});
}

// A FIFO with a reader that goes away after the open.
class FifoWithReader {
 public:
  explicit FifoWithReader(const std::string& path) : path_(path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
  void OpenReader() {
    reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader_, 0);
  }
  void CloseReader() { close(reader_); }

 private:
  std::string path_;
  int reader_ = -1;
};

TEST_F(DosDevicesTest, PipeWhoseReaderHasGoneIsAWriteFault) {
  FifoWithReader fifo(Temp("fifo"));
  MapLpt1(Temp("fifo"));
  fifo.OpenReader();
  OpenPrinterChannel();
  fifo.CloseReader();
  EXPECT_EQ(Send(KxP1180Catalogue, {2, 3}), 160);
  EXPECT_EQ(host_.out, "Runtime error 160 at 0002:4000.\r\n");
  EXPECT_EQ(host_.notices, std::vector<std::string>{"LPT1 (" + Temp("fifo") + "): Broken pipe"});
}

TEST_F(DosDevicesTest, PipeWhoseReaderHasGoneDoesNotKillEvenWithSigpipeDefault) {
  FifoWithReader fifo(Temp("fifo"));
  MapLpt1(Temp("fifo"));
  // All in the child, so no reader is left open in this process.
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_DFL);
        host_.exit_for_real = true;
        fifo.OpenReader();
        OpenPrinterChannel();
        fifo.CloseReader();
        Send(KxP1180Catalogue, {2});
      },
      ::testing::ExitedWithCode(160), "");
}

TEST_F(DosDevicesTest, FifoWithoutReaderFailsTheOpenInsteadOfWaiting) {
  ASSERT_EQ(mkfifo(Temp("fifo").c_str(), 0600), 0);
  MapLpt1(Temp("fifo"));
  EXPECT_EQ(Run(KxP1180Catalogue, {1}), 2);
  EXPECT_EQ(host_.notices,
            std::vector<std::string>{"LPT1 (" + Temp("fifo") + "): No such device or address"});
}

void OnAlarm(int) {}

// A long write through a small pipe to a slow reader, interrupted again and
// again by a signal: every byte arrives, in order.
TEST_F(DosDevicesTest, WriteGoesOnAfterShortWritesAndInterruptions) {
  const std::string path = Temp("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  MapLpt1(path);
  const pc::Registers opened = Dos(0x3C00, 0, 0, 0, "lpt1:");
  ASSERT_FALSE(opened.carry);
  fcntl(reader, F_SETPIPE_SZ, 4096);

  std::string sent(60000, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 256);
  std::string received;
  std::atomic<bool> write_returned = false;
  std::thread slow_reader([&] {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    char chunk[700];
    while (received.size() < sent.size()) {
      const ssize_t n = read(reader, chunk, sizeof chunk);
      if (n > 0) {
        received.append(chunk, static_cast<size_t>(n));
      } else if (write_returned) {
        break;  // all there is
      }
      usleep(200);
    }
  });

  struct sigaction interrupting = {};
  interrupting.sa_handler = OnAlarm;  // no SA_RESTART: blocked writes return early
  struct sigaction before;
  sigaction(SIGALRM, &interrupting, &before);
  const itimerval every_ms = {{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &every_ms, nullptr);

  const pc::Registers w =
      Dos(0x4000, opened.ax, static_cast<uint16_t>(sent.size()), 0, sent.data());

  write_returned = true;
  const itimerval stop = {};
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  slow_reader.join();
  close(reader);
  EXPECT_FALSE(w.carry);
  EXPECT_EQ(w.ax, sent.size());
  EXPECT_TRUE(received == sent);
}

TEST_F(DosDevicesTest, CreateOpensOnlyLpt1) {
  MapLpt1("/dev/null");  // opened again and again: a device that is never locked
  struct Case {
    const char* name;
    bool opens;
  };
  const Case cases[] = {{"LPT1", true},     {"lpt1", true}, {"Lpt1:", true},
                        {"LPT2", false},    {"PRN", false}, {"LPT1.TXT", false},
                        {"capture", false}, {"", false},    {"LPT1::", false}};
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pc::Registers r = Dos(0x3C00, 0, 0, 0, c.name);
    EXPECT_EQ(r.carry, !c.opens);
    if (c.opens) {
      EXPECT_GE(r.ax, 5);
    } else {
      EXPECT_EQ(r.ax, 5);  // access denied: the virtual PC has no files
    }
  }
  EXPECT_FALSE(Exists(Temp("LPT1.TXT")));
}

TEST_F(DosDevicesTest, DeviceInformationConsoleAndEnd) {
  MapLpt1(Temp("capture"));
  const pc::Registers opened = Dos(0x3C00, 0, 0, 0, "LPT1");
  ASSERT_FALSE(opened.carry);
  EXPECT_EQ(Dos(0x4400, opened.ax).dx, 0x80A0);
  EXPECT_EQ(Dos(0x4400, 1).dx, 0x80D3);
  pc::Registers bad = Dos(0x4400, 9);
  EXPECT_TRUE(bad.carry);
  EXPECT_EQ(bad.ax, 6);
  bad = Dos(0x4000, 9, 1, 0, "x");
  EXPECT_TRUE(bad.carry);
  EXPECT_EQ(bad.ax, 6);

  EXPECT_EQ(Dos(0x0600, 0, 0, 'A').Al(), 'A');
  const pc::Registers input = Dos(0x0600, 0, 0, 0xFF);
  EXPECT_TRUE(input.zero);
  EXPECT_EQ(Dos(0x4000, 1, 3, 0, "bcd").ax, 3);
  EXPECT_EQ(Dos(0x4000, 2, 1, 0, "e").ax, 1);
  EXPECT_EQ(host_.out, "Abcde");

  try {
    Dos(0x4C07);
    FAIL() << "4Ch came back";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.code, 7);
  }
  EXPECT_TRUE(host_.notices.empty());
}

// A printer that stops taking bytes.

// One more program's DOS, the PC the catalogue code uses from here on.
struct Program {
  explicit Program(int lpt1_timeout_s = 30)
      : lpt1(lpt1_timeout_s, [this] { return host.breaks.BreakFd(); }), dos(host, lpt1), pc(dos) {}
  pc::Registers OpenLpt1() {
    pc::Registers r;
    r.ax = 0x3C00;
    r.buffer = "LPT1";
    dos.Interrupt21(r);
    return r;
  }
  pc::Registers Write(uint16_t handle, const char* text) {
    pc::Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(std::strlen(text));
    r.buffer = text;
    dos.Interrupt21(r);
    return r;
  }
  FakeHost host;
  vpc::PosixLpt1 lpt1;
  vpc::DosDevices dos;
  DosOnlyPc pc;
};

TEST_F(DosDevicesTest, PrinterThatTakesNothingIsNotReadyAfterTheTimeout) {
  tests::FullFifo fifo(Temp("fifo"));
  MapLpt1(fifo.Path());
  Program program(1);
  const int64_t start = vpc_test::NowMs();
  EXPECT_EQ(Run(KxP1180Catalogue, {19, 20}), 152);
  EXPECT_LT(vpc_test::NowMs() - start, 5000);
  EXPECT_EQ(program.host.out, "Runtime error 152 at 0013:4000.\r\n");
  EXPECT_EQ(
      program.host.notices,
      std::vector<std::string>{"LPT1 (" + fifo.Path() + "): not ready: nothing accepted for 1 s"});
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

// A send the printer holds says so on the last row once it has waited a
// second, and takes it away when the printer takes the bytes; a send that
// goes at once says nothing.
TEST_F(DosDevicesTest, ASendThePrinterHoldsSaysSoAfterASecondUntilItGoesOn) {
  tests::FullFifo fifo(Temp("fifo"));
  MapLpt1(fifo.Path());
  OpenPrinterChannel();
  std::string drained;
  std::thread printer([&] {
    for (const int64_t end = vpc_test::NowMs() + 20000;
         host_.status_shown_at_ms == 0 && vpc_test::NowMs() < end;) {
      usleep(10000);
    }
    drained = fifo.Read();
  });
  const int64_t start = vpc_test::NowMs();
  EXPECT_EQ(Send(P2200xeCatalogue, {1}), 0);
  printer.join();
  EXPECT_GE(host_.status_shown_at_ms - start, 950);
  EXPECT_EQ(
      host_.Statuses(),
      (std::vector<std::string>{
          "Waiting for the printer to take the bytes (Ctrl-C stops it): LPT1 " + fifo.Path(), ""}));
  EXPECT_TRUE(drained + fifo.Read() == fifo.Filler() + Joined(P2200xeCatalogue, {1}));

  MapLpt1(Temp("capture"));
  Program quick;
  EXPECT_EQ(Run(P2200xeCatalogue, {1, 2, 3}), 0);
  EXPECT_EQ(quick.host.Statuses(), std::vector<std::string>{});
}

// A connect that hangs says so too, until it ends: here not ready.
TEST_F(DosDevicesTest, AConnectThatHangsSaysSoUntilItEnds) {
  tests::HangingPort hanging;
  ASSERT_NE(hanging.Port(), 0);
  const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(hanging.Port());
  MapLpt1(lpt1);
  Program program(2);
  EXPECT_EQ(Run(P2200xeCatalogue, {1}), 152);
  EXPECT_EQ(
      program.host.Statuses(),
      (std::vector<std::string>{"Connecting to the printer (Ctrl-C stops it): LPT1 " + lpt1, ""}));
}

// Ctrl-C while a send waits, or already there when one is asked: "^C",
// 255, and nothing more goes to the printer; a file keeps what it held.
TEST_F(DosDevicesTest, BreakDuringABlockedSendEndsLikeCtrlC) {
  tests::FullFifo fifo(Temp("fifo"));
  MapLpt1(fifo.Path());
  OpenPrinterChannel();
  std::thread press([&] {
    usleep(200 * 1000);
    host_.breaks.Break();
  });
  EXPECT_EQ(Send(P2200xeCatalogue, {1, 2, 3}), 255);
  press.join();
  EXPECT_LT(vpc_test::NowMs() - host_.breaks.broken_at_ms, 5000);
  EXPECT_EQ(host_.out, "^C\r\n");
  EXPECT_TRUE(host_.notices.empty());
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

TEST_F(DosDevicesTest, BreakBeforeASendSendsNothingAndKeepsTheFile) {
  const std::string path = Temp("capture");
  std::ofstream(path) << "kept";
  MapLpt1(path);
  OpenPrinterChannel();
  host_.breaks.Break();
  EXPECT_EQ(Send(P2200xeCatalogue, {1, 2}), 255);
  EXPECT_EQ(host_.out, "^C\r\n");
  EXPECT_EQ(ReadFile(path), "kept");
}

// One printer, two programs: the second is told it is in use, until the
// first lets go. Devices everyone shares are not locked.
TEST_F(DosDevicesTest, PrinterHeldByAnotherProgramIsInUse) {
  tests::FullFifo fifo(Temp("fifo"));
  std::ofstream(Temp("capture")) << "an earlier job";
  for (const std::string& path : {Temp("capture"), fifo.Path()}) {
    SCOPED_TRACE(path);
    MapLpt1(path);
    {
      Program first;
      ASSERT_FALSE(first.OpenLpt1().carry);
      Program second;
      EXPECT_EQ(Run(P2200xeCatalogue, {4}), 32);
      EXPECT_EQ(second.host.out, "Runtime error 032 at 0004:3C00.\r\n");
      EXPECT_EQ(second.host.notices,
                std::vector<std::string>{"LPT1 (" + path + "): in use by another program"});
    }
    Program third;
    const pc::Registers again = third.OpenLpt1();
    EXPECT_FALSE(again.carry) << again.ax;
  }
  MapLpt1("/dev/full");
  Program a, b;
  EXPECT_FALSE(a.OpenLpt1().carry);
  EXPECT_FALSE(b.OpenLpt1().carry);
}

// A missing file is made at the first write, not at the open; what would
// keep it from being made is found at the open all the same.
TEST_F(DosDevicesTest, AMissingFileIsMadeOnlyWhenSentToAndItsFaultsShowAtTheOpen) {
  std::ofstream(Temp("plain")) << "a file, not a folder";
  struct Case {
    std::string lpt1;
    uint16_t dos_error;  // 0: opens
    std::string reason;
  };
  const Case cases[] = {
      {Temp("new.prn"), 0, ""},
      {Temp("no-such-folder/new.prn"), 2, "No such file or directory"},
      {Temp("plain/new.prn"), 3, "Not a directory"},
      {Temp("new-folder/"), 5, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpt1);
    MapLpt1(c.lpt1);
    {
      Program program;
      const pc::Registers r = program.OpenLpt1();
      EXPECT_EQ(r.carry, c.dos_error != 0);
      if (c.dos_error != 0) {
        EXPECT_EQ(r.ax, c.dos_error);
      }
      EXPECT_FALSE(Exists(c.lpt1));
      EXPECT_EQ(Run(P2200xeCatalogue, {}), 0);
      EXPECT_FALSE(Exists(c.lpt1));
    }
    Program program;
    EXPECT_EQ(Run(P2200xeCatalogue, {2}), c.dos_error % 256);
    if (c.dos_error == 0) {
      EXPECT_EQ(ReadFile(c.lpt1), Joined(P2200xeCatalogue, {2}));
    } else {
      EXPECT_EQ(program.host.notices,
                std::vector<std::string>{"LPT1 (" + c.lpt1 + "): " + c.reason});
      EXPECT_FALSE(Exists(c.lpt1));
    }
  }
}

// Also a folder the program may not write in, as a user other than root.
TEST_F(DosDevicesTest, AFolderItMayNotWriteInIsRefusedAtTheOpen) {
  const std::string locked = Temp("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  MapLpt1(locked + "/new.prn");
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        const pc::Registers r = Dos(0x3C00, 0, 0, 0, "LPT1");
        _exit(r.carry ? r.ax : 0);
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_FALSE(Exists(locked + "/new.prn"));
}

// A missing file is held from the first write, which makes it: a second
// program that writes meanwhile is told it is in use, and the file has only
// the first's bytes.
TEST_F(DosDevicesTest, AFileMadeByOneProgramIsInUseForASecond) {
  const std::string path = Temp("new-capture");
  MapLpt1(path);
  Program first;
  const pc::Registers a = first.OpenLpt1();
  ASSERT_FALSE(a.carry);
  Program second;
  const pc::Registers b = second.OpenLpt1();
  ASSERT_FALSE(b.carry);
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(first.Write(a.ax, "first").carry);
  const pc::Registers refused = second.Write(b.ax, "second");
  EXPECT_TRUE(refused.carry);
  EXPECT_EQ(refused.ax, 32);
  EXPECT_EQ(ReadFile(path), "first");
}

// A file standing for a printer is emptied only when something is sent.
TEST_F(DosDevicesTest, FileKeepsItsContentsUntilSomethingIsSent) {
  const std::string path = Temp("capture");
  const std::string before = std::string("an earlier job\x1b@\x0c", 17);
  std::ofstream(path, std::ios::binary) << before;
  MapLpt1(path);
  {
    Program program;
    EXPECT_EQ(Run(P2200xeCatalogue, {}), 0);
    EXPECT_TRUE(ReadFile(path) == before);
  }
  // Opened, then an empty write: still nothing sent.
  Program program;
  const pc::Registers opened = program.OpenLpt1();
  ASSERT_FALSE(opened.carry);
  pc::Registers r;
  r.ax = 0x4000;
  r.bx = opened.ax;
  r.cx = 0;
  r.buffer = "";
  program.dos.Interrupt21(r);
  EXPECT_FALSE(r.carry);
  EXPECT_TRUE(ReadFile(path) == before);
}

// The LPT1 text in a notice: control characters escaped, a long one cut.
TEST_F(DosDevicesTest, NoticeShowsTheLpt1TextEscapedAndCut) {
  const char* was = setlocale(LC_CTYPE, nullptr);
  const std::string old_locale = was != nullptr ? was : "C";
  if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string long_path = "/dev/" + std::string(4995, 'x');
  struct Case {
    std::string lpt1;
    int code;
    std::string notice;
  };
  const Case cases[] = {
      {"/dev/nonexistent\x1b[7mlp\n", 2,
       "LPT1 (/dev/nonexistent\\e[7mlp\\n): No such file or directory"},
      {long_path, 3, "LPT1 (/dev/" + std::string(194, 'x') + "\u2026): File name too long"},
      // The reason repeats what LPT1 says: escaped and cut as well.
      {"socket://localhost:\x1b[2J", 2,
       "LPT1 (socket://localhost:\\e[2J): not a port number: \\e[2J"},
      {"|" + std::string(300, 'q'), 2,
       "LPT1 (|" + std::string(198, 'q') + "\u2026): " + std::string(199, 'q') + "\u2026"},
  };
  for (const Case& c : cases) {
    MapLpt1(c.lpt1);
    Program program;
    EXPECT_EQ(Run(KxP1180Catalogue, {1}), c.code);
    EXPECT_EQ(program.host.notices, std::vector<std::string>{c.notice});
  }
  setlocale(LC_CTYPE, old_locale.c_str());
}

// A failure that shows only at the end: its number as the exit code, the
// notice, and no failure report of the program's.
TEST_F(DosDevicesTest, AFailureAtTheEndIsTheExitCode) {
  const std::string lpt1 = "|cat > '" + Temp("printed") + "'; exit 3";
  MapLpt1(lpt1);
  EXPECT_EQ(Run(P2200xeCatalogue, {1, 8}), 160);
  EXPECT_EQ(host_.out, "");
  EXPECT_EQ(host_.notices,
            std::vector<std::string>{"LPT1 (" + lpt1 + "): the command ended with exit status 3"});
  EXPECT_EQ(ReadFile(Temp("printed")), Joined(P2200xeCatalogue, {1, 8}));
}

// An end that is not a clean one cancels: the command ends without end of
// input, as `lp` must for it to submit nothing. Ctrl-C before the end gives
// "^C" and 255; a program that failed (a non-zero end) leaves nothing to
// print either, and says nothing.
struct CancelCase {
  const char* name;
  bool ctrl_c;       // Ctrl-C comes after the sends
  uint8_t exit;      // what the program ends with
  uint8_t code;      // what the run ends with
  const char* said;  // on standard output
};

class DosDevicesCancelTest : public DosDevicesTest,
                             public testing::WithParamInterface<CancelCase> {};

TEST_P(DosDevicesCancelTest, TheCommandEndsWithoutEndOfInput) {
  const CancelCase& c = GetParam();
  const std::string clean = Temp("ended-cleanly");
  MapLpt1("|cat >/dev/null && touch '" + clean + "'");
  OpenPrinterChannel();
  bool tags[256] = {};
  tags[1] = true;
  SendTaggedCommands(P2200xeCatalogue, tags);
  if (c.ctrl_c) host_.breaks.Break();
  try {
    pc::Terminate(c.exit);
    FAIL() << "4Ch came back";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.code, c.code);
  }
  EXPECT_EQ(host_.out, c.said);
  EXPECT_TRUE(host_.notices.empty());
  EXPECT_FALSE(Exists(clean));
}

const CancelCase kCancelCases[] = {
    {"CtrlCBeforeTheEnd", true, 0, 255, "^C\r\n"},
    {"NonZeroEnd", false, 7, 7, ""},
};
INSTANTIATE_TEST_SUITE_P(Ends, DosDevicesCancelTest, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lpt1Path, FromTheEnvironmentElseDevLp0) {
  unsetenv("LPT1");
  EXPECT_EQ(vpc::Lpt1Path(), "/dev/lp0");
  setenv("LPT1", "", 1);
  EXPECT_EQ(vpc::Lpt1Path(), "/dev/lp0");
  setenv("LPT1", "/dev/usb/lp0", 1);
  EXPECT_EQ(vpc::Lpt1Path(), "/dev/usb/lp0");
  unsetenv("LPT1");
}

}  // namespace
