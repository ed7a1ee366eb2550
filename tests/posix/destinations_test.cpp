// The LPT1 destinations on their own, against real listeners, commands and a
// private cupsd: what the programs cannot easily be made to do in a terminal
// (a cancel after bytes were sent, a Ctrl-C while a destination waits).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/posix/lpt1/destination.h"
#include "platform/posix/lpt1/destination_forms.h"
#include "tests/posix/printer_fixtures.h"
#include "tests/support/print_servers.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace vpc {
namespace {

using vpc_test::NowMs;

// The waits of one program: the LPT1 timeout's default, breaks on demand.
struct Waits {
  vpc_test::FakeBreaks breaks;
  PortWait wait{30, &breaks};
  // Ctrl-C `after_ms` from now, from another thread.
  std::thread BreakAfter(int after_ms) {
    return std::thread([this, after_ms] {
      usleep(static_cast<useconds_t>(after_ms) * 1000);
      breaks.Break();
    });
  }
};

using tests::FileExists;
using tests::ReadFile;
using tests::TempDir;

using tests::WaitUntilGone;

Fault SendText(Destination& d, const std::string& text) {
  return d.Send(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A misspelt form, or a name that begins with a URI's scheme, is refused with
// 2 and no file of its name is made; plain names, and those written ./NAME,
// are files.
TEST(DestinationNames, AMisspeltFormIsRefusedNotMadeAFile) {
  TempDir dir;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  for (const char* lpt1 :
       {"CUPS:epson", "Cups:", "SOCKET://10.0.0.5", " |lp -o raw", "\tcups:epson", " cups:epson",
        "socket:127.0.0.1:9100", "socket:/host", "ipp://printer.local/ipp/print",
        "ipps://printer.local", "lpd://host/queue", "usb://EPSON/LQ-300", "IPP://x", " ipp://x",
        "c:out.bin"}) {
    SCOPED_TRACE(lpt1);
    Waits w;
    DestinationOpening opened = OpenDestination(lpt1, w.wait);
    EXPECT_EQ(opened.destination, nullptr);
    EXPECT_EQ(opened.fault.dos_error, 2);
    EXPECT_NE(opened.fault.reason.find("./NAME"), std::string::npos) << opened.fault.reason;
  }
  ASSERT_EQ(mkdir("sub", 0700), 0);
  // Written to and closed one by one: a file is made at the first send.
  for (const char* lpt1 : {"printed-CUPS:x", "out.bin", "cups-epson", "./ipp:x", "sub/lpd:x",
                           "1st:x", "-o:x", "_usb:x"}) {
    SCOPED_TRACE(lpt1);
    Waits w;
    DestinationOpening opened = OpenDestination(lpt1, w.wait);
    ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
    EXPECT_FALSE(SendText(*opened.destination, "x").Failed());
  }
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(ReadFile(dir.Path() + "/sub/lpd:x"), "x");
  EXPECT_EQ(system(("test \"$(LC_ALL=C ls -A '" + dir.Path() +
                    "' | tr '\\n' ' ')\" = '-o:x 1st:x _usb:x cups-epson ipp:x out.bin "
                    "printed-CUPS:x sub '")
                       .c_str()),
            0);
}

TEST(SocketDestination, IPv6InBracketsAndTheSendsOverOneConnection) {
  const int fd = socket(AF_INET6, SOCK_STREAM, 0);
  if (fd < 0) GTEST_SKIP() << "no IPv6 here";
  close(fd);
  // The listener is IPv4 only: ::1 is refused, which shows the address was
  // taken as IPv6.
  tests::RefusingPort refusing;
  Waits w;
  DestinationOpening opened =
      OpenDestination("socket://[::1]:" + std::to_string(refusing.Port()), w.wait);
  ASSERT_NE(opened.destination, nullptr);
  EXPECT_EQ(SendText(*opened.destination, "x").dos_error, 152);

  tests::RawListener printer;
  opened = OpenDestination("socket://127.0.0.1:" + std::to_string(printer.Port()), w.wait);
  ASSERT_NE(opened.destination, nullptr);
  EXPECT_FALSE(SendText(*opened.destination, "one ").Failed());
  EXPECT_FALSE(SendText(*opened.destination, "two").Failed());
  EXPECT_FALSE(opened.destination->Finish().Failed());
  ASSERT_TRUE(printer.WaitForEnded(1, 5000));
  EXPECT_EQ(printer.Accepted(), 1u);
  EXPECT_EQ(printer.Received()[0], "one two");
  EXPECT_FALSE(printer.Reset()[0]) << "a complete job is closed cleanly";
}

// A program that dies before its normal finish, by a signal it cannot
// catch too, leaves its connection reset: closed cleanly, the printer
// would take the part it had for a complete job. Each death in a child of
// its own, by the signal's default action, as the program's death paths
// end. The child is forked before the listener's thread starts (it is told
// the port through a pipe): a child forked beside a running thread may
// find the allocator's lock held for ever.
TEST(SocketDestination, ADeathBeforeTheFinishResetsTheConnection) {
  for (const int sig : {SIGKILL, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int port_pipe[2], sent[2];
    ASSERT_EQ(pipe2(port_pipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(sent, O_CLOEXEC), 0);
    const std::string part = "part of a job";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(sig, SIG_DFL);
      close(port_pipe[1]);
      int port = 0;
      if (read(port_pipe[0], &port, sizeof port) != sizeof port) _exit(1);
      Waits w;
      DestinationOpening opened =
          OpenDestination("socket://127.0.0.1:" + std::to_string(port), w.wait);
      const char ok =
          opened.destination != nullptr && !SendText(*opened.destination, part).Failed();
      if (write(sent[1], &ok, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(port_pipe[0]);
    close(sent[1]);
    tests::RawListener printer;
    const int port = printer.Port();
    EXPECT_EQ(write(port_pipe[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(port_pipe[1]);
    char ok = 0;
    EXPECT_EQ(read(sent[0], &ok, 1), 1);
    close(sent[0]);
    EXPECT_EQ(ok, 1);
    // Taken in by the printer first: a reset drops what it has not read.
    EXPECT_TRUE(printer.WaitForBytes(part.size(), 5000));
    kill(child, sig);
    EXPECT_EQ(tests::WaitForExit(child, 5000).signal, sig);
    ASSERT_TRUE(printer.WaitForEnded(1, 5000));
    EXPECT_EQ(printer.Received()[0], part);
    EXPECT_TRUE(printer.Reset()[0]) << "closed cleanly, as a complete job";
  }
}

// A listener whose queue is full drops further connection attempts: the
// connect hangs, and Ctrl-C stops it at once.
TEST(SocketDestination, CtrlCStopsAConnectThatHangs) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  Waits w;
  DestinationOpening opened =
      OpenDestination("socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), w.wait);
  ASSERT_NE(opened.destination, nullptr);
  std::thread press = w.BreakAfter(200);
  const Fault f = SendText(*opened.destination, "bytes");
  const int64_t stopped_at = NowMs();
  press.join();
  EXPECT_TRUE(f.stopped) << f.dos_error << " " << f.reason;
  EXPECT_LT(stopped_at - w.breaks.broken_at_ms, 2000);
  close(filler);
  close(listener);
}

// A printer that keeps the connection open after the end: Ctrl-C stops the
// wait for it at once.
TEST(SocketDestination, CtrlCStopsTheWaitForThePrinterToClose) {
  tests::RawListener printer(tests::RawListener::Mode::kNeverClose);
  Waits w;
  DestinationOpening opened =
      OpenDestination("socket://127.0.0.1:" + std::to_string(printer.Port()), w.wait);
  ASSERT_NE(opened.destination, nullptr);
  ASSERT_FALSE(SendText(*opened.destination, "bytes").Failed());
  std::thread press = w.BreakAfter(200);
  const Fault f = opened.destination->Finish();
  const int64_t stopped_at = NowMs();
  press.join();
  EXPECT_TRUE(f.stopped);
  EXPECT_LT(stopped_at - w.breaks.broken_at_ms, 2000);
}

TEST(CommandDestination, CancelEndsItWithoutEndOfInput) {
  TempDir dir;
  const std::string out = dir.Path() + "/printed", clean = dir.Path() + "/ended-cleanly";
  Waits w;
  DestinationOpening opened =
      OpenCommandDestination("cat > '" + out + "' && touch '" + clean + "'", w.wait);
  ASSERT_NE(opened.destination, nullptr);
  ASSERT_FALSE(SendText(*opened.destination, "half a job").Failed());
  // What was sent has reached it before it is cancelled.
  const int64_t end = NowMs() + 5000;
  while (ReadFile(out) != "half a job" && NowMs() < end) usleep(5000);
  opened.destination->Cancel();
  EXPECT_EQ(ReadFile(out), "half a job");
  EXPECT_FALSE(FileExists(clean));
  EXPECT_FALSE(opened.destination->Finish().Failed());  // nothing left to finish
}

TEST(CommandDestination, CtrlCStopsTheWaitForItsEndAndEndsIt) {
  TempDir dir;
  const std::string pid_file = dir.Path() + "/pid";
  Waits w;
  DestinationOpening opened = OpenCommandDestination(
      "cat >/dev/null; sleep 30 & echo $! > '" + pid_file + "'; wait", w.wait);
  ASSERT_NE(opened.destination, nullptr);
  ASSERT_FALSE(SendText(*opened.destination, "bytes").Failed());
  std::thread press([&] {
    const int64_t end = NowMs() + 5000;
    while (!FileExists(pid_file) && NowMs() < end) usleep(5000);
    usleep(50000);
    w.breaks.Break();
  });
  const Fault f = opened.destination->Finish();
  const int64_t stopped_at = NowMs();
  press.join();
  EXPECT_TRUE(f.stopped);
  EXPECT_LT(stopped_at - w.breaks.broken_at_ms, 2000);
  // The stop leaves the ending to the cancel (DOS's, at Ctrl-C).
  opened.destination->Cancel();
  // What it started has been ended with it.
  const pid_t sleeper = static_cast<pid_t>(std::stoi(ReadFile(pid_file)));
  EXPECT_TRUE(WaitUntilGone(sleeper));
}

// SIGPIPE keeps its default here: a leak would end the test.
TEST(CommandDestination, ACommandThatStopsReadingIsAWriteFault) {
  ASSERT_EQ(signal(SIGPIPE, SIG_DFL), signal(SIGPIPE, SIG_DFL));
  Waits w;
  DestinationOpening opened = OpenCommandDestination("head -c 1 >/dev/null", w.wait);
  ASSERT_NE(opened.destination, nullptr);
  const std::string lots(1 << 20, 'x');
  Fault f;
  for (int i = 0; i < 8 && !f.Failed(); ++i) f = SendText(*opened.destination, lots);
  EXPECT_EQ(f.dos_error, 160);
  EXPECT_EQ(f.reason, "the command stopped reading its input");
}

// Even when whoever started the program left SIGCHLD ignored.
TEST(CommandDestination, TheExitStatusIsReadWithSigchldIgnored) {
  signal(SIGCHLD, SIG_IGN);
  Waits w;
  DestinationOpening opened = OpenCommandDestination("cat >/dev/null; exit 3", w.wait);
  ASSERT_NE(opened.destination, nullptr);
  ASSERT_FALSE(SendText(*opened.destination, "bytes").Failed());
  EXPECT_EQ(opened.destination->Finish().dos_error, 160);
  signal(SIGCHLD, SIG_DFL);
}

TEST(CommandDestination, TheEndsOfACommand) {
  struct Case {
    const char* command;
    uint16_t dos_error;
    const char* reason;
  };
  const Case cases[] = {
      {"cat >/dev/null", 0, ""},
      {"cat >/dev/null; exit 3", 160, "the command ended with exit status 3"},
      {"cat >/dev/null; exit 127", 2, "the command ended with exit status 127 (command not found)"},
      {"cat >/dev/null; kill -9 $$", 160, "the command was ended by signal 9 (Killed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Waits w;
    DestinationOpening opened = OpenCommandDestination(c.command, w.wait);
    ASSERT_NE(opened.destination, nullptr);
    ASSERT_FALSE(SendText(*opened.destination, "bytes").Failed());
    const Fault f = opened.destination->Finish();
    EXPECT_EQ(f.dos_error, c.dos_error);
    EXPECT_EQ(f.reason, c.reason);
  }
}

TEST(CommandDestination, WhatIsMissingIsFoundAtTheOpen) {
  struct Case {
    const char* command;
    bool opens;
  };
  const Case cases[] = {
      {"", false},
      {"   ", false},
      {"no-such-printer-command -o raw", false},
      {"/no/such/lp", false},
      {"cat", true},
      {"/bin/cat -u", true},
      {"exec cat", true},                       // the shell's own word
      {"FOO=1 no-such-printer-command", true},  // only the shell can tell
      {"'no-such-printer-command'", true},
  };
  Waits w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DestinationOpening opened = OpenDestination(std::string("|") + c.command, w.wait);
    EXPECT_EQ(opened.destination != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_EQ(opened.fault.dos_error, 2);
    }
  }
}

class CupsDestinationTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
    std::string why;
    ASSERT_TRUE(cupsd_.Start(why)) << why;
    ASSERT_TRUE(cupsd_.AddRawQueue("dotmatrix", device_.Port()));
    // libcups reads these at its first use, which comes after.
    for (const auto& [name, value] : cupsd_.ClientEnvironment())
      setenv(name.c_str(), value.c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }

  tests::PrivateCupsd cupsd_;
  tests::RawListener device_;
  Waits waits_;
};

// The job is made only at the finish, with its whole document: a run that
// ends before it (Ctrl-C, a failure, a kill) leaves nothing in the queue.
TEST_F(CupsDestinationTest, ARunThatEndsBeforeTheFinishMakesNoJob) {
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", waits_.wait);
  ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
  ASSERT_FALSE(SendText(*opened.destination, "half a job").Failed());
  EXPECT_TRUE(cupsd_.Jobs().empty());
  opened.destination->Cancel();
  EXPECT_EQ(opened.destination->CancelNotice(), "");
  EXPECT_TRUE(cupsd_.Jobs().empty());
  EXPECT_EQ(device_.Accepted(), 0u);
}

TEST_F(CupsDestinationTest, AJobThatCannotBeMadeIsAWriteFault) {
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", waits_.wait);
  ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
  ASSERT_FALSE(SendText(*opened.destination, "a job").Failed());
  cupsd_.Stop();
  const Fault f = opened.destination->Finish();
  EXPECT_EQ(f.dos_error, 160);
  EXPECT_EQ(f.reason.rfind("the job could not be made: ", 0), 0u) << f.reason;
}

// A paused queue takes jobs and prints them when it is resumed.
TEST_F(CupsDestinationTest, APausedQueueTakesTheJob) {
  ASSERT_EQ(cupsd_.Tool("cupsdisable dotmatrix"), 0);
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", waits_.wait);
  ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
  ASSERT_FALSE(SendText(*opened.destination, "later").Failed());
  EXPECT_FALSE(opened.destination->Finish().Failed());
  EXPECT_EQ(device_.Accepted(), 0u);
  ASSERT_EQ(cupsd_.Tool("cupsenable dotmatrix"), 0);
  ASSERT_TRUE(device_.WaitForEnded(1, 15000));
  EXPECT_EQ(device_.Received()[0], "later");
}

// The scheduler hangs at the end, as the job is asked for: the end waits for
// it, Ctrl-C ends that wait, and a job the scheduler makes of the request
// once it goes on is held, never printed, as the notice says.
TEST_F(CupsDestinationTest, ASchedulerThatHangsAtTheEndLeavesNothingToPrint) {
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", waits_.wait);
  ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
  ASSERT_FALSE(SendText(*opened.destination, "whole job").Failed());
  cupsd_.Pause();
  std::thread press = waits_.BreakAfter(1500);
  const Fault f = opened.destination->Finish();
  press.join();
  EXPECT_TRUE(f.stopped);
  EXPECT_LT(NowMs() - waits_.breaks.broken_at_ms, 10000);
  const int64_t cancel_start = NowMs();
  opened.destination->Cancel();
  EXPECT_LT(NowMs() - cancel_start, 10000);
  EXPECT_EQ(opened.destination->CancelNotice(),
            "the CUPS scheduler (" + cupsd_.Server() +
                ") did not answer the request for a job: one it makes later is held and will not "
                "print");
  cupsd_.Resume();
  const std::string left = cupsd_.ToolOutput("lpstat -l -o 2>&1");
  if (!left.empty()) {
    EXPECT_NE(left.find("job-hold-until-specified"), std::string::npos) << left;
  }
  EXPECT_EQ(device_.Accepted(), 0u);
}

// The same without Ctrl-C: not ready after the LPT1 timeout, in words that
// say the scheduler does not answer and what may become of the job.
TEST_F(CupsDestinationTest, ASchedulerThatHangsAtTheEndIsNotReady) {
  PortWait short_wait(5, &waits_.breaks);
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", short_wait);
  ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
  ASSERT_FALSE(SendText(*opened.destination, "whole job").Failed());
  cupsd_.Pause();
  const int64_t start = NowMs();
  const Fault f = opened.destination->Finish();
  EXPECT_LT(NowMs() - start, 30000);
  const std::string scheduler = "the CUPS scheduler (" + cupsd_.Server() + ")";
  EXPECT_EQ(f.dos_error, 152);
  EXPECT_EQ(f.reason, "the job could not be made: " + scheduler +
                          " does not answer (nothing for 5 s); " + scheduler +
                          " did not answer the request for a job: one it makes later is held and "
                          "will not print");
  cupsd_.Resume();
  EXPECT_EQ(device_.Accepted(), 0u);
}

// A scheduler that takes connections and never answers, over TCP and over a
// socket file: opening does not wait for it, the first send is not ready
// after the LPT1 timeout, and Ctrl-C ends any wait of libcups.
class SilentSchedulerTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    server_ = GetParam() ? silent_.TcpServer() : silent_.SocketServer();
    ASSERT_FALSE(server_.empty());
    // libcups reads these at its first use, which comes after.
    setenv("CUPS_SERVER", server_.c_str(), 1);
    setenv("CUPS_SERVERROOT", dir_.Path().c_str(), 1);
    setenv("HOME", dir_.Path().c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }

  tests::SilentScheduler silent_;
  TempDir dir_;
  std::string server_;
};

TEST_P(SilentSchedulerTest, OpensAtOnceAndTheFirstSendIsNotReady) {
  vpc_test::FakeBreaks breaks;
  PortWait wait(1, &breaks);
  for (const char* queue : {"dotmatrix", ""}) {
    SCOPED_TRACE(queue);
    int64_t start = NowMs();
    DestinationOpening opened = OpenCupsDestination(queue, "destinations_test", wait);
    EXPECT_LT(NowMs() - start, 15000);
    ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
    start = NowMs();
    const Fault f = SendText(*opened.destination, "bytes");
    EXPECT_LT(NowMs() - start, 20000);
    EXPECT_EQ(f.dos_error, 152);
    EXPECT_EQ(f.reason, "the CUPS scheduler (" + server_ + ") does not answer (nothing for 1 s)");
    opened.destination->Cancel();
    EXPECT_EQ(opened.destination->CancelNotice(), "");
  }
}

TEST_P(SilentSchedulerTest, CtrlCEndsTheWait) {
  Waits w;
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", w.wait);
  ASSERT_NE(opened.destination, nullptr) << opened.fault.reason;
  std::thread press = w.BreakAfter(500);
  const Fault f = SendText(*opened.destination, "bytes");
  press.join();
  EXPECT_TRUE(f.stopped);
  EXPECT_LT(NowMs() - w.breaks.broken_at_ms, 10000);
  EXPECT_GT(w.breaks.watched.load(), 0);  // presses meanwhile are answered there
}

INSTANTIATE_TEST_SUITE_P(Over, SilentSchedulerTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "tcp" : "socket_file"; });

// A scheduler that refuses connections cannot be reached, at once, and is
// named with its port.
TEST(CupsUnreachable, IsNotReadyNamedWithItsPort) {
  tests::RefusingPort port;
  TempDir dir;
  const std::string server = "127.0.0.1:" + std::to_string(port.Port());
  setenv("CUPS_SERVER", server.c_str(), 1);
  setenv("CUPS_SERVERROOT", dir.Path().c_str(), 1);
  setenv("HOME", dir.Path().c_str(), 1);
  Waits w;
  DestinationOpening opened = OpenCupsDestination("dotmatrix", "destinations_test", w.wait);
  EXPECT_EQ(opened.destination, nullptr);
  EXPECT_EQ(opened.fault.dos_error, 152);
  EXPECT_EQ(opened.fault.reason, "the CUPS scheduler (" + server + ") cannot be reached");
}

// A listener whose queue is full: the connect hangs, and after the LPT1
// timeout it is not ready, in the timeout's words.
class HangingConnect : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(hanging_.Port(), 0);
    port_ = hanging_.Port();
  }
  tests::HangingPort hanging_;
  int port_ = 0;
};

TEST_F(HangingConnect, IsNotReadyAfterTheTimeout) {
  vpc_test::FakeBreaks breaks;
  PortWait wait(1, &breaks);
  DestinationOpening opened = OpenDestination("socket://127.0.0.1:" + std::to_string(port_), wait);
  ASSERT_NE(opened.destination, nullptr);
  const int64_t start = NowMs();
  const Fault f = SendText(*opened.destination, "bytes");
  EXPECT_GE(NowMs() - start, 900);
  EXPECT_LT(NowMs() - start, 5000);
  EXPECT_EQ(f.dos_error, 152);
  EXPECT_EQ(f.reason, "not ready: nothing accepted for 1 s");
  EXPECT_FALSE(f.stopped);
}

// A connection the printer stops reading: once the kernel's buffers are
// full, nothing is taken, and the timeout ends the send; Ctrl-C ends it at
// once, and the cancel resets the connection.
TEST(SocketDestination, APrinterThatStopsReadingIsNotReadyOrStoppedByCtrlC) {
  for (bool by_break : {false, true}) {
    SCOPED_TRACE(by_break ? "Ctrl-C" : "timeout");
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);  // never accepted, never read
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    Waits w;
    PortWait short_wait(1, &w.breaks);
    PortWait& wait = by_break ? w.wait : short_wait;
    DestinationOpening opened =
        OpenDestination("socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), wait);
    ASSERT_NE(opened.destination, nullptr);
    std::thread press;
    if (by_break) press = w.BreakAfter(500);
    const std::string lots(1 << 20, 'x');
    Fault f;
    for (int i = 0; i < 64 && !f.Failed(); ++i) f = SendText(*opened.destination, lots);
    const int64_t ended_at = NowMs();
    if (press.joinable()) press.join();
    if (by_break) {
      EXPECT_TRUE(f.stopped);
      EXPECT_LT(ended_at - w.breaks.broken_at_ms, 2000);
    } else {
      EXPECT_EQ(f.dos_error, 152);
      EXPECT_EQ(f.reason, "not ready: nothing accepted for 1 s");
    }
    opened.destination->Cancel();
    close(listener);
  }
}

// A command that never reads: the same, and the command is ended.
TEST(CommandDestination, ACommandThatTakesNothingIsNotReadyOrStoppedByCtrlC) {
  for (bool by_break : {false, true}) {
    SCOPED_TRACE(by_break ? "Ctrl-C" : "timeout");
    TempDir dir;
    const std::string pid_file = dir.Path() + "/pid";
    Waits w;
    PortWait short_wait(1, &w.breaks);
    PortWait& wait = by_break ? w.wait : short_wait;
    DestinationOpening opened =
        OpenCommandDestination("echo $$ > '" + pid_file + "'; exec sleep 30", wait);
    ASSERT_NE(opened.destination, nullptr);
    std::thread press;
    if (by_break) press = w.BreakAfter(500);
    const std::string lots(1 << 20, 'x');
    const int64_t start = NowMs();
    const Fault f = SendText(*opened.destination, lots);
    const int64_t ended_at = NowMs();
    if (press.joinable()) press.join();
    if (by_break) {
      EXPECT_TRUE(f.stopped);
      EXPECT_LT(ended_at - w.breaks.broken_at_ms, 2000);
    } else {
      EXPECT_EQ(f.dos_error, 152);
      EXPECT_EQ(f.reason, "not ready: nothing accepted for 1 s");
      EXPECT_GE(ended_at - start, 900);
    }
    opened.destination->Cancel();
    const pid_t pid = static_cast<pid_t>(std::stoi(ReadFile(pid_file)));
    EXPECT_TRUE(WaitUntilGone(pid));
  }
}

// A path keeps the printer port's rules: a file emptied only at the first
// send, another program's lock refused with 32.
TEST(PathDestination, EmptiedAtTheFirstSendAndLockedAgainstASecond) {
  TempDir dir;
  const std::string path = dir.Path() + "/capture";
  std::ofstream(path) << "an earlier job";
  Waits w;
  DestinationOpening first = OpenPathDestination(path, w.wait);
  ASSERT_NE(first.destination, nullptr);
  EXPECT_EQ(ReadFile(path), "an earlier job");
  DestinationOpening second = OpenPathDestination(path, w.wait);
  EXPECT_EQ(second.destination, nullptr);
  EXPECT_EQ(second.fault.dos_error, 32);
  EXPECT_EQ(second.fault.reason, "in use by another program");
  ASSERT_FALSE(SendText(*first.destination, "one ").Failed());
  ASSERT_FALSE(SendText(*first.destination, "two").Failed());
  EXPECT_EQ(ReadFile(path), "one two");
  w.breaks.Break();
  EXPECT_TRUE(SendText(*first.destination, "three").stopped);
  EXPECT_EQ(ReadFile(path), "one two");
}

// Another program's lock of either kind keeps the printer its own: flock, or
// a record lock (lockf, or fcntl's read or write lock) of any part of the
// file. And ours, while LPT1 is open, is seen by a program that looks with
// lockf. The other program is a child process: record locks are a process's.
TEST(PathDestination, AnotherProgramsLockOfEitherKindIsRefused) {
  enum class Lock { kFlock, kLockf, kFcntlRead, kFcntlWritePart };
  struct Case {
    const char* name;
    Lock lock;
  };
  const Case kCases[] = {{"flock", Lock::kFlock},
                         {"lockf", Lock::kLockf},
                         {"fcntl read lock", Lock::kFcntlRead},
                         {"fcntl write lock of bytes 5-9", Lock::kFcntlWritePart}};
  TempDir dir;
  const std::string path = dir.Path() + "/capture";
  std::ofstream(path) << "an earlier job";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[1]);
      const int fd = open(path.c_str(), c.lock == Lock::kFcntlRead ? O_RDONLY : O_WRONLY);
      struct flock part = {};
      part.l_type = c.lock == Lock::kFcntlRead ? F_RDLCK : F_WRLCK;
      part.l_whence = SEEK_SET;
      part.l_start = c.lock == Lock::kFcntlWritePart ? 5 : 0;
      part.l_len = c.lock == Lock::kFcntlWritePart ? 5 : 0;
      const bool held = fd >= 0 && (c.lock == Lock::kFlock   ? flock(fd, LOCK_EX) == 0
                                    : c.lock == Lock::kLockf ? lockf(fd, F_LOCK, 0) == 0
                                                             : fcntl(fd, F_SETLK, &part) == 0);
      if (write(ready[1], held ? "y" : "n", 1) != 1) _exit(1);
      char byte;
      _exit(read(done[0], &byte, 1) >= 0 ? 0 : 1);  // held until told, or the test ends
    }
    close(ready[1]);
    close(done[0]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    Waits w;
    DestinationOpening opened = OpenPathDestination(path, w.wait);
    EXPECT_EQ(opened.destination, nullptr);
    EXPECT_EQ(opened.fault.dos_error, 32);
    EXPECT_EQ(opened.fault.reason, "in use by another program");
    close(done[1]);
    close(ready[0]);
    EXPECT_TRUE(tests::WaitForExit(child, tests::kWaitMs).exited);
  }
  EXPECT_EQ(ReadFile(path), "an earlier job");

  Waits w;
  DestinationOpening ours = OpenPathDestination(path, w.wait);
  ASSERT_NE(ours.destination, nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    _exit(fd >= 0 && lockf(fd, F_TLOCK, 0) != 0 && (errno == EAGAIN || errno == EACCES) ? 0 : 1);
  }
  const tests::Ending ended = tests::WaitForExit(child, tests::kWaitMs);
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.code, 0) << "lockf in another program sees our lock";
}

}  // namespace
}  // namespace vpc
