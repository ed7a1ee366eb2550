// LPT1's Windows forms on real files, named pipes, sockets and processes,
// and the one table of their DOS error numbers.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/windows/lpt1/lpt1_wait.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace {

using winpc::LptWait;

TEST(WindowsErrors, EachCodeItsDosNumber) {
  struct Case {
    unsigned long code;
    // The same Windows code can need two DOS numbers, so a row gives the code, then the number
    // when an open fails with it, then the number when a send does: 112 is 5 at the open and 159
    // at the send, while 1801 is 2 at both.
    uint16_t open, send;
  };
  const Case cases[] = {
      {2, 2, 162},       {3, 3, 162},     {4, 4, 162},      {5, 5, 162},    {32, 32, 152},
      {19, 150, 150},    {21, 152, 152},  {28, 159, 159},   {29, 160, 160}, {31, 162, 162},
      {112, 5, 159},     {232, 162, 160}, {109, 162, 160},  {1801, 2, 2},   {10061, 152, 152},
      {10054, 162, 160}, {11001, 2, 2},   {1460, 152, 152}, {87, 162, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(winpc::DosOpenError(c.code), c.open);
    EXPECT_EQ(winpc::DosSendError(c.code), c.send);
  }
}

// The process id keeps test programs that run side by side apart, but one name gives one path
// throughout a process, so a test needs a name of its own and deletes what it made.
std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  // GetTempPathA ends the folder in a backslash, so the name follows it directly.
  return std::string(dir) + name + std::to_string(GetCurrentProcessId());
}

// Binary mode keeps CR, LF and zero bytes as they were written. A file that cannot be opened reads
// as an empty string, so use Exists() to tell missing from empty.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

winpc::Fault Send(vpc::Destination& d, const std::string& bytes) {
  return d.Send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Five bytes: 1b 45 00 0c ff. The length is given because the zero byte would otherwise end the
// string after two, and the literal is split because "E" is a hex digit and would be read as part
// of the \x1b escape.
const std::string kEntry(
    "\x1b"
    "E\x00\x0c\xff",
    5);

TEST(PathPort, AFileIsEmptiedAtTheFirstWriteAndTakesEveryByte) {
  const std::string path = TempPath("lpt1-file");
  { std::ofstream(path, std::ios::binary) << "old contents"; }
  LptWait wait(30, nullptr);
  winpc::DestinationOpening opened = winpc::OpenPathPort(path, wait);
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  EXPECT_EQ(Contents(path), "old contents");  // nothing before the first send
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  // The second send must follow on from the first: emptying the file again here would leave 5
  // bytes, not 10.
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  EXPECT_FALSE(opened.destination->Finish().Failed());
  opened.destination.reset();
  EXPECT_EQ(Contents(path), kEntry + kEntry);
  DeleteFileA(path.c_str());
}

// True for a folder as well as a file; any failure to read the attributes counts as not there.
bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A missing file is made at the first write: a run that ends with nothing
// sent, normally or by a cancel, leaves none.
TEST(PathPort, AMissingFileIsMadeOnlyAtTheFirstWrite) {
  const std::string path = TempPath("lpt1-new");
  // A file left under this name by an earlier run would make the checks for absence fail.
  DeleteFileA(path.c_str());
  LptWait wait(30, nullptr);
  for (bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "finished");
    winpc::DestinationOpening opened = winpc::OpenPathPort(path, wait);
    ASSERT_TRUE(opened.destination) << opened.fault.reason;
    if (cancelled) {
      opened.destination->Cancel();
    } else {
      EXPECT_FALSE(opened.destination->Finish().Failed());
    }
    opened.destination.reset();
    EXPECT_FALSE(Exists(path));
  }
  // The same path a third time, now with sends: the file has to appear between the open and the
  // return of the first one.
  winpc::DestinationOpening opened = winpc::OpenPathPort(path, wait);
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  EXPECT_FALSE(opened.destination->Finish().Failed());
  opened.destination.reset();
  EXPECT_EQ(Contents(path), kEntry + kEntry);
  DeleteFileA(path.c_str());
}

// What cannot be made is said when LPT1 is opened, and nothing is made: a
// folder that is not there or is a file, a device that is not there.
TEST(PathPort, WhatCannotBeMadeIsRefusedAtTheOpen) {
  // A plain file, used below as if it were a folder: a path beneath it has to fail like one whose
  // folder is missing, with 3.
  const std::string file = TempPath("lpt1-not-a-folder");
  { std::ofstream(file, std::ios::binary) << "x"; }
  struct Case {
    std::string path;
    uint16_t dos_error;
  };
  const Case cases[] = {
      {"C:\\no\\such\\folder\\lpt1", 3},
      {file + "\\lpt1", 3},
      {"\\\\.\\LPT9", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LptWait wait(30, nullptr);
    winpc::DestinationOpening opened = winpc::OpenPathPort(c.path, wait);
    EXPECT_FALSE(opened.destination);
    EXPECT_EQ(opened.fault.dos_error, c.dos_error) << opened.fault.reason;
    EXPECT_FALSE(opened.fault.reason.empty());
  }
  EXPECT_FALSE(Exists(file + "\\lpt1"));
  DeleteFileA(file.c_str());
}

TEST(PathPort, AMissingFolderIsPathNotFound) {
  LptWait wait(30, nullptr);
  winpc::DestinationOpening opened = winpc::OpenPathPort("C:\\no\\such\\folder\\lpt1", wait);
  EXPECT_FALSE(opened.destination);
  EXPECT_EQ(opened.fault.dos_error, 3);
  EXPECT_FALSE(opened.fault.reason.empty());
}

// A device that takes nothing: a named pipe whose other end never reads.
class StuckDevice {
 public:
  // The pipe is inbound, so the client writes and this end would read, but nothing here calls
  // ReadFile. With buffers of 16 bytes asked for, a large write cannot complete. The serial number
  // keeps names apart when one process makes several devices.
  StuckDevice() {
    name_ = "\\\\.\\pipe\\lpt1-stuck-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(serial_++);
    server_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                               16, 16, 0, nullptr);
  }
  ~StuckDevice() { CloseHandle(server_); }
  const std::string& Name() const { return name_; }

 private:
  static inline int serial_ = 0;
  std::string name_;
  HANDLE server_;
};

// The machine's side of the waits, as a test sees it.
class Waits : public vpc::Lpt1Waits {
 public:
  // Called by the code under test while another thread may set the flag, hence the atomic.
  bool Broken() override { return broken.load(); }
  // Stays true once watching has been turned on, so a test can check it after the send, even if it
  // was turned off again by then.
  void Watching(bool on) override { watched = watched || on; }
  void Stalled(vpc::Holding) override { ++stalled; }
  void Moving() override {}
  std::atomic<bool> broken{false};
  std::atomic<int> stalled{0};
  bool watched = false;
};

TEST(PathPort, ADeviceThatTakesNothingForTheTimeoutIsNotReady) {
  StuckDevice device;
  // A timeout of 1 second, the "1 s" of the reason below, and no event, so no key press can end
  // this wait.
  LptWait wait(1, nullptr);
  winpc::DestinationOpening opened = winpc::OpenPathPort(device.Name(), wait);
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  // 65536 bytes against a 16-byte buffer: far more than the pipe can hold unread, so the send has
  // to wait.
  const winpc::Fault fault = Send(*opened.destination, std::string(64 * 1024, 'x'));
  EXPECT_EQ(fault.dos_error, 152);
  EXPECT_EQ(fault.reason, "not ready: nothing accepted for 1 s");
}

TEST(PathPort, ACtrlCEndsTheWaitAtOnce) {
  StuckDevice device;
  // Manual reset, not yet set: once pressed it stays set, so a wait that begins after the press
  // still sees it.
  HANDLE pressed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Waits waits;
  LptWait wait(0, pressed);  // no timeout: only the press ends it
  wait.Use(&waits);
  winpc::DestinationOpening opened = winpc::OpenPathPort(device.Name(), wait);
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  // The press comes at 1.5 s, late enough for the stall to be reported first. The flag is set
  // before the event, so code woken by the event already finds Broken() true.
  std::thread press([&] {
    Sleep(1500);
    waits.broken = true;
    SetEvent(pressed);
  });
  const winpc::Fault fault = Send(*opened.destination, std::string(64 * 1024, 'x'));
  // The thread uses waits and pressed by reference, so it must end before the event is closed and
  // the locals go.
  press.join();
  // A press is told by the stopped flag and not by a DOS number, which stays 0.
  EXPECT_TRUE(fault.stopped);
  EXPECT_EQ(fault.dos_error, 0);
  // Held for a second before the press: told so, while a press ends it.
  EXPECT_EQ(waits.stalled.load(), 1);
  EXPECT_TRUE(waits.watched);
  CloseHandle(pressed);
}

// "/tmp/x" becomes "Z:\tmp\x": wine shows the Unix root as drive Z:, and LPT1_CAPTURE is a Unix
// path.
std::string WindowsPath(std::string unix_path) {
  for (char& c : unix_path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + unix_path;
}

TEST(CommandPort, TheCommandTakesEveryByteAndItsOutputIsKept) {
  const std::string path = TempPath("lpt1-command");
  LptWait wait(30, nullptr);
  // The port is handed this string by reference and fills it after the open, so it is declared
  // before the destination and outlives it.
  std::string output;
  winpc::DestinationOpening opened =
      winpc::OpenCommandPort(WindowsPath(LPT1_CAPTURE) + " " + path, wait, output);
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  const winpc::Fault finished = opened.destination->Finish();
  EXPECT_FALSE(finished.Failed()) << finished.reason;
  EXPECT_EQ(Contents(path), kEntry + kEntry);
  // Two entries of 5 bytes. The helper prints its count once its input ends, so this can be
  // checked only after Finish().
  EXPECT_NE(output.find("took 10 bytes"), std::string::npos) << output;
  DeleteFileA(path.c_str());
}

TEST(CommandPort, ANonZeroExitIsAWriteFaultAndAMissingCommandIsNotFound) {
  const std::string path = TempPath("lpt1-failing");
  struct Case {
    std::string command;
    uint16_t dos_error;
  };
  const Case cases[] = {
      {WindowsPath(LPT1_CAPTURE) + " " + path + " 3", 160},
      {"no-such-command-anywhere", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    LptWait wait(30, nullptr);
    std::string output;
    winpc::DestinationOpening opened = winpc::OpenCommandPort(c.command, wait, output);
    // A missing command still opens; its fault comes with the send or at the end.
    ASSERT_TRUE(opened.destination);
    winpc::Fault fault = Send(*opened.destination, kEntry);
    // The first fault is the one that counts, so Finish() is not called after a failed send.
    if (!fault.Failed()) fault = opened.destination->Finish();
    EXPECT_EQ(fault.dos_error, c.dos_error) << fault.reason;
  }
  DeleteFileA(path.c_str());
}

TEST(CommandPort, ACancelledCommandNeverSeesTheEndOfItsInput) {
  const std::string path = TempPath("lpt1-cancelled");
  LptWait wait(30, nullptr);
  std::string output;
  winpc::DestinationOpening opened =
      winpc::OpenCommandPort(WindowsPath(LPT1_CAPTURE) + " " + path, wait, output);
  ASSERT_TRUE(opened.destination);
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  // Had its input simply been closed, the helper would have left its read loop and printed "took 5
  // bytes".
  opened.destination->Cancel();
  opened.destination.reset();
  // Killed while reading: it never got to say what it took.
  EXPECT_EQ(output.find("took"), std::string::npos) << output;
  DeleteFileA(path.c_str());
}

// A printer on the network: a listener on 127.0.0.1 that keeps what comes,
// or ends the connection badly.
class Listener {
 public:
  enum class Mode {
    kRecord,       // read until the peer ends, then close
    kResetAtOnce,  // read a byte, then reset the connection
    kCloseUnread,  // once bytes have come, close without reading them
  };
  explicit Listener(Mode mode = Mode::kRecord) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    // The port is left at 0, so the system picks a free one, and getsockname() below reads back
    // which.
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    // Listening starts before the thread does, so a client can connect at once and wait in the
    // queue until accept() takes it.
    listen(listener_, 1);
    int size = sizeof at;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    // Serves a single connection. The mode is captured by value because the constructor's
    // parameter is gone while the thread still runs.
    thread_ = std::thread([this, mode] {
      SOCKET peer = accept(listener_, nullptr, nullptr);
      if (peer == INVALID_SOCKET) return;
      if (mode == Mode::kCloseUnread) {
        // Closed with bytes unread, the kernel resets the connection.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(peer, &readable);
        // Waits until bytes have arrived without taking them; Windows ignores the first argument.
        select(0, &readable, nullptr, nullptr, nullptr);
        closesocket(peer);
        return;
      }
      char buffer[4096];
      int got;
      const int want = mode == Mode::kResetAtOnce ? 1 : static_cast<int>(sizeof buffer);
      while ((got = recv(peer, buffer, want, 0)) > 0) {
        bytes_.append(buffer, static_cast<size_t>(got));
        if (mode == Mode::kResetAtOnce) break;
      }
      if (mode == Mode::kResetAtOnce) {
        // Linger on with a time of 0 makes closesocket() reset the connection instead of ending it
        // in order.
        linger reset{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                   sizeof reset);
      }
      closesocket(peer);
    });
  }
  ~Listener() {
    // Closing the listener first makes a pending accept() fail and the thread return; joining
    // first would hang if nobody had connected.
    closesocket(listener_);
    if (thread_.joinable()) thread_.join();
  }
  uint16_t Port() const { return port_; }
  // Waits for the thread, so the client must have connected and ended its side first. Call it
  // once: a second join() would throw.
  std::string Bytes() {
    thread_.join();
    return bytes_;
  }

 private:
  SOCKET listener_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::string bytes_;
};

TEST(SocketPort, EveryByteReachesThePrinter) {
  Listener printer;
  LptWait wait(30, nullptr);
  winpc::DestinationOpening opened = winpc::OpenSocketPort({"127.0.0.1", printer.Port()}, wait);
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  EXPECT_FALSE(Send(*opened.destination, kEntry).Failed());
  const winpc::Fault finished = opened.destination->Finish();
  EXPECT_FALSE(finished.Failed()) << finished.reason;
  // The destination still exists here, so it is Finish() that must have ended the stream;
  // otherwise Bytes() would wait for ever.
  EXPECT_EQ(printer.Bytes(), kEntry + kEntry);
}

// A printer that resets the connection, or closes it with bytes unread, has
// not printed them all: a write fault (160), as on POSIX, whether a send or
// only the end meets it.
TEST(SocketPort, APrinterThatResetsOrClosesWithoutReadingIsAWriteFault) {
  for (Listener::Mode mode : {Listener::Mode::kResetAtOnce, Listener::Mode::kCloseUnread}) {
    SCOPED_TRACE(mode == Listener::Mode::kResetAtOnce ? "reset after a byte" : "closed unread");
    Listener printer(mode);
    LptWait wait(30, nullptr);
    winpc::DestinationOpening opened = winpc::OpenSocketPort({"127.0.0.1", printer.Port()}, wait);
    ASSERT_TRUE(opened.destination) << opened.fault.reason;
    winpc::Fault fault = Send(*opened.destination, kEntry);
    if (!fault.Failed()) fault = opened.destination->Finish();
    EXPECT_EQ(fault.dos_error, 160) << fault.reason;
    EXPECT_FALSE(fault.reason.empty());
  }
}

TEST(SocketPort, NoPrinterListeningIsNotReady) {
  uint16_t port;
  {
    // Nobody connects to it: its destructor frees the port at the end of this block.
    Listener gone;  // a port that was free a moment ago
    port = gone.Port();
  }
  LptWait wait(30, nullptr);
  winpc::DestinationOpening opened = winpc::OpenSocketPort({"127.0.0.1", port}, wait);
  // Opening succeeds with nobody listening; the refusal shows at the first send.
  ASSERT_TRUE(opened.destination) << opened.fault.reason;
  EXPECT_EQ(Send(*opened.destination, kEntry).dos_error, 152);
}

// Unlike a missing command or a silent socket, an unknown queue is refused at the open itself.
TEST(PrinterJob, AnUnknownQueueIsNotFound) {
  LptWait wait(30, nullptr);
  winpc::DestinationOpening opened = winpc::OpenPrinterJob("no-such-queue", "test", wait);
  EXPECT_FALSE(opened.destination);
  EXPECT_EQ(opened.fault.dos_error, 2);
}

}  // namespace
