// Sends to a printer that stops taking bytes: the time without progress, a
// break during the wait, and every byte sent once; the waits with a limit of
// their own, for a printer to close or a command to end.
#include "platform/posix/lpt1/port_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <string>
#include <thread>

#include "platform/posix/lpt1/printer_port.h"
#include "tests/posix/printer_fixtures.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using tests::FullFifo;
using vpc::PortWait;
using vpc::WaitResult;
using vpc::WritePort;
using vpc_test::FakeBreaks;
using vpc_test::NowMs;

// Generous: the suite runs on a loaded machine.
constexpr int64_t kLateMs = 5000;

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

int Write(int fd, const std::string& bytes, PortWait& wait) {
  return WritePort(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wait);
}

class PortWaitTest : public testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (writer_ >= 0) close(writer_);
  }
  // A blocking writer, as OpenPort gives it.
  int OpenWriter(const std::string& path) {
    writer_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(writer_, 0);
    return writer_;
  }
  std::string Temp(const char* name) const { return dir_ + "/" + name; }

  tests::TempDir temp_;
  const std::string& dir_ = temp_.Path();
  int writer_ = -1;
};

TEST_F(PortWaitTest, FullPipeWhoseReaderNeverReadsTimesOut) {
  FullFifo fifo(Temp("fifo"));
  const int fd = OpenWriter(fifo.Path());
  FakeBreaks breaks;
  PortWait wait(1, &breaks);
  const int64_t start = NowMs();
  EXPECT_EQ(Write(fd, "\x1b@", wait), ETIMEDOUT);
  const int64_t took = NowMs() - start;
  EXPECT_GE(took, 950);
  EXPECT_LT(took, kLateMs);
  EXPECT_TRUE(wait.TimedOut());
  EXPECT_EQ(wait.TimeoutReason(), "not ready: nothing accepted for 1 s");
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // left blocking, as it came
  EXPECT_EQ(fifo.Read(), fifo.Filler());
  EXPECT_GT(breaks.watched, 0);
  EXPECT_FALSE(breaks.watching);
}

// Each byte taken starts the time again: a printer slower in total than the
// timeout, but never idle that long, gets everything, once and in order.
TEST_F(PortWaitTest, SlowButMovingPrinterGetsEveryByteOnce) {
  FullFifo fifo(Temp("fifo"));
  const int fd = OpenWriter(fifo.Path());
  const std::string sent = Pattern(5 * 4096);  // four reads after the first fill
  std::string received;
  std::atomic<bool> written = false;
  std::thread slow([&] {
    const std::string got = fifo.Read(fifo.Filler().size());
    while (received.size() < sent.size() && !written) {
      usleep(400 * 1000);
      received += fifo.Read(4096);
    }
    received += fifo.Read();
    EXPECT_TRUE(got == fifo.Filler());
  });
  PortWait wait(1, nullptr);
  const int64_t start = NowMs();
  EXPECT_EQ(Write(fd, sent, wait), 0);
  written = true;
  slow.join();
  EXPECT_GT(NowMs() - start, 1000);  // longer in all than the timeout
  EXPECT_TRUE(received == sent);
}

// A printer that stops part way: what it took is never written again, and
// the rest is not written at all.
TEST_F(PortWaitTest, PrinterThatStopsPartWayGetsAPrefixOnce) {
  FullFifo fifo(Temp("fifo"));
  const int fd = OpenWriter(fifo.Path());
  const std::string sent = Pattern(20000);
  std::string received;
  std::thread reader([&] {
    usleep(100 * 1000);
    received = fifo.Read(fifo.Filler().size() + 5000);  // then stops, still holding the FIFO open
  });
  PortWait wait(1, nullptr);
  EXPECT_EQ(Write(fd, sent, wait), ETIMEDOUT);
  reader.join();
  received += fifo.Read();
  ASSERT_GT(received.size(), fifo.Filler().size());
  const std::string got = received.substr(fifo.Filler().size());
  EXPECT_LT(got.size(), sent.size());
  EXPECT_TRUE(got == sent.substr(0, got.size()));
}

TEST_F(PortWaitTest, ZeroWaitsForEver) {
  FullFifo fifo(Temp("fifo"));
  const int fd = OpenWriter(fifo.Path());
  std::thread late([&] {
    usleep(1500 * 1000);
    fifo.Read(fifo.Filler().size());
  });
  PortWait wait(0, nullptr);
  const int64_t start = NowMs();
  EXPECT_EQ(Write(fd, "\x0c", wait), 0);
  late.join();
  EXPECT_GE(NowMs() - start, 1400);
  EXPECT_EQ(fifo.Read(), "\x0c");
}

// A break ends a blocked write at once, however long the timeout, and
// nothing of it is written; also without a descriptor to wake the wait.
TEST_F(PortWaitTest, BreakEndsABlockedWriteAtOnce) {
  for (bool with_fd : {true, false}) {
    for (int timeout_s : {0, 30}) {
      SCOPED_TRACE(
          std::string(with_fd ? "woken by the break's descriptor" : "looking now and then") +
          ", timeout " + std::to_string(timeout_s));
      FullFifo fifo(Temp("fifo"));
      const int fd = OpenWriter(fifo.Path());
      FakeBreaks breaks(with_fd);
      std::thread press([&] {
        usleep(200 * 1000);
        breaks.Break();
      });
      PortWait wait(timeout_s, &breaks);
      EXPECT_EQ(Write(fd,
                      "\x1b"
                      "E",
                      wait),
                ECANCELED);
      const int64_t latency = NowMs() - breaks.broken_at_ms;
      press.join();
      EXPECT_LT(latency, kLateMs);
      RecordProperty("break_latency_ms", static_cast<int>(latency));
      EXPECT_FALSE(breaks.watching);
      close(fd);
      writer_ = -1;
      EXPECT_EQ(fifo.Read(), fifo.Filler());
      unlink(fifo.Path().c_str());
    }
  }
}

// In this process from now on, every write(2) to `fd` fails with EINTR, as
// under a fault injector or a driver that is interrupted each time.
bool InterruptEveryWriteTo(int fd) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(fd), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINTR & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A write interrupted every time takes nothing: after the timeout it is not
// ready, as a printer that takes nothing is, rather than tried for ever.
TEST_F(PortWaitTest, AWriteInterruptedEveryTimeIsNotReadyAfterTheTimeout) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  constexpr int kNoFilter = 99, kOnTime = 0, kTooSoon = 2, kOtherError = 3;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!InterruptEveryWriteTo(p[1])) _exit(kNoFilter);
    PortWait wait(1, nullptr);
    const int64_t start = NowMs();
    const int err = Write(p[1], "\x1b@", wait);
    if (err != ETIMEDOUT || !wait.TimedOut()) _exit(kOtherError);
    _exit(NowMs() - start >= 950 ? kOnTime : kTooSoon);
  }
  const tests::Ending ended = tests::WaitForExit(child, 20000);
  close(p[0]);
  close(p[1]);
  ASSERT_TRUE(ended.ended) << "the write still tries after 20 s";
  ASSERT_TRUE(ended.exited);
  if (ended.code == kNoFilter) GTEST_SKIP() << "no seccomp filters here";
  EXPECT_EQ(ended.code, kOnTime);
}

TEST_F(PortWaitTest, BreakAlreadyThereWritesNothing) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  FakeBreaks breaks;
  breaks.Break();
  PortWait wait(30, &breaks);
  EXPECT_EQ(Write(pipe_fds[1], "abc", wait), ECANCELED);
  close(pipe_fds[1]);
  char c;
  EXPECT_EQ(read(pipe_fds[0], &c, 1), 0);
  close(pipe_fds[0]);
}

TEST(PortWait, PauseWaitsItsTimeUnlessBroken) {
  FakeBreaks breaks;
  PortWait wait(30, &breaks);
  int64_t start = NowMs();
  EXPECT_EQ(wait.Pause(50), WaitResult::kReady);
  EXPECT_GE(NowMs() - start, 45);
  breaks.Break();
  start = NowMs();
  EXPECT_EQ(wait.Pause(10000), WaitResult::kBroken);
  EXPECT_LT(NowMs() - start, kLateMs);
}

// An fd that can take bytes is ready at once; one whose reader has gone is
// ready too, so the write can say what is wrong.
TEST(PortWait, WritableAtOnceWhenThereIsRoomOrAnError) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  PortWait wait(30, nullptr);
  EXPECT_EQ(wait.Writable(p[1]), WaitResult::kReady);
  close(p[0]);
  EXPECT_EQ(wait.Writable(p[1]), WaitResult::kReady);
  close(p[1]);
}

// A wait with a limit of its own ends at the limit, which is no timeout of
// the printer's, or at a break; readable data or a hang-up ends it at once.
TEST(PortWait, ReadableEndsAtItsLimitAtABreakOrWhenThereIsSomething) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  FakeBreaks breaks;
  PortWait wait(1, &breaks);
  int64_t start = NowMs();
  EXPECT_EQ(wait.Readable(p[0], 50), WaitResult::kTimedOut);
  EXPECT_GE(NowMs() - start, 45);
  EXPECT_FALSE(wait.TimedOut());
  // Longer than the LPT1 timeout: that does not count here.
  std::thread press([&] {
    usleep(1300 * 1000);
    breaks.Break();
  });
  EXPECT_EQ(wait.Readable(p[0], vpc::kNoLimit), WaitResult::kBroken);
  press.join();
  EXPECT_GE(NowMs() - start, 1250);
  EXPECT_LT(NowMs() - breaks.broken_at_ms, kLateMs);
  PortWait unbroken(1, nullptr);
  ASSERT_EQ(write(p[1], "x", 1), 1);
  EXPECT_EQ(unbroken.Readable(p[0], 10000), WaitResult::kReady);
  close(p[1]);
  close(p[0]);
}

TEST(PortWait, ChildEndedGivesItsStatusAndABreakEndsTheWait) {
  PortWait wait(1, nullptr);
  const pid_t quick = fork();
  if (quick == 0) _exit(3);
  int status = 0;
  ASSERT_EQ(wait.ChildEnded(quick, 10000, status), WaitResult::kReady);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(wait.ChildEnded(quick, 10000, status), WaitResult::kFailed);  // reaped

  FakeBreaks breaks;
  PortWait broken(1, &breaks);
  const pid_t slow = fork();
  if (slow == 0) {
    pause();
    _exit(0);
  }
  EXPECT_EQ(broken.ChildEnded(slow, 50, status), WaitResult::kTimedOut);
  std::thread press([&] {
    usleep(100 * 1000);
    breaks.Break();
  });
  EXPECT_EQ(broken.ChildEnded(slow, vpc::kNoLimit, status), WaitResult::kBroken);
  press.join();
  EXPECT_LT(NowMs() - breaks.broken_at_ms, kLateMs);
  kill(slow, SIGKILL);
  EXPECT_EQ(wait.ChildEnded(slow, 10000, status), WaitResult::kReady);
  EXPECT_TRUE(WIFSIGNALED(status));
}

}  // namespace
