// The input trace (VPC_TRACE): what it writes for each read and event, the
// file it makes, and the files it refuses.
#include "platform/posix/terminal/input_trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "tests/posix/input_helpers.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using input_test::Drain;
using input_test::Feed;
using input_test::Replay;
using input_test::TraceEvents;
using tests::ReadFile;
using tests::TempDir;

#define ESC "\x1b"

class InputTraceTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.Path() + "/" + name; }
  TempDir dir_;
};

TEST_F(InputTraceTest, EachReadWithItsTimeAndWhatItBecame) {
  const std::string path = Path("keys.trace");
  vpc::InputTrace trace;
  std::string why;
  ASSERT_TRUE(trace.Open(path, "p2200menu input trace, TERM=xterm", why)) << why;
  input_test::JoinedInput in;
  in.SetTrace(&trace);
  Feed(in, ESC "[A", 5000);
  Feed(in, "a\"\\ 1", 5010);
  Feed(in, ESC, 5020);
  in.Expire(5030);  // before the deadline: nothing settles, nothing is written
  in.Expire(in.Deadline());
  Feed(in, ESC "[E" ESC "[1;5A\xc3\xa9", 5100);
  Feed(in, ESC "[<31;41;13M" ESC "[<2;41;13M" ESC "[<2;41;13m" ESC "[<65;1;1M\003", 5200);
  Feed(in, ESC "[?1u" ESC "[?62;22c", 5300);
  Drain(in);
  EXPECT_EQ(ReadFile(path),
            "# p2200menu input trace, TERM=xterm\n"
            "@0 read \"\\033[A\"\n"
            "key Up\n"
            "@10 read \"a\\\"\\\\ 1\"\n"
            "key a\n"
            "key \"\n"
            "key \\\n"
            "key Space\n"
            "key 1\n"
            "@20 read \"\\033\"\n"
            "@40 expire\n"
            "key Esc\n"
            "@100 read \"\\033[E\\033[1;5A\\303\\251\"\n"
            "key Center\n"
            "key Ctrl+Up\n"
            "key U+00E9\n"
            "@200 read \"\\033[<31;41;13M\\033[<2;41;13M\\033[<2;41;13m\\033[<65;1;1M\\003\"\n"
            "mouse motion 40,12\n"
            "mouse press right 40,12\n"
            "mouse release right 40,12\n"
            "mouse wheel-down 0,0\n"
            "key Ctrl+c\n"
            "@300 read \"\\033[?1u\\033[?62;22c\"\n"
            "answer keyboard\n"
            "answer attributes\n");
}

// What the trace writes, read back, feeds the input the same bytes at the
// same times: the replay gives the same events.
TEST_F(InputTraceTest, ATraceReplaysToItsOwnEvents) {
  const std::string path = Path("run.trace");
  {
    vpc::InputTrace trace;
    std::string why;
    ASSERT_TRUE(trace.Open(path, "run", why)) << why;
    input_test::JoinedInput in;
    in.SetTrace(&trace);
    const std::string kReads[] = {"\xc3",          "\xa9" ESC "[1", ";2B" ESC, std::string(1, '\0'),
                                  ESC "[<35;2;2M", ESC "[?6",       "2c",      ESC};
    int64_t at = 100;
    for (const std::string& bytes : kReads) {
      Feed(in, bytes, at += 7);
      if (in.Deadline() >= 0 && in.Deadline() < at + 7) in.Expire(in.Deadline());
      Drain(in);
    }
  }
  const std::string recorded = ReadFile(path);
  ASSERT_GE(TraceEvents(recorded).size(), 4u) << recorded;
  EXPECT_EQ(TraceEvents(Replay(recorded, Path("replay.trace"))), TraceEvents(recorded));
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

void MakeFile(const std::string& path, const char* text, mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  ASSERT_GE(fd, 0) << path;
  const auto size = static_cast<ssize_t>(strlen(text));
  ASSERT_EQ(write(fd, text, static_cast<size_t>(size)), size);
  ASSERT_EQ(fchmod(fd, mode), 0);  // whatever the umask
  close(fd);
}

// Whatever mode a file of the user's had, the trace in it is the user's alone.
TEST_F(InputTraceTest, ATraceIsTheOwnersAloneNewOrOld) {
  for (const mode_t mode : {0644u, 0666u, 0604u, 0600u}) {
    const std::string path = Path("old.trace");
    unlink(path.c_str());
    MakeFile(path, "what was there before\n", mode);
    vpc::InputTrace trace;
    std::string why;
    ASSERT_TRUE(trace.Open(path, "h", why)) << why;
    EXPECT_EQ(ReadFile(path), "# h\n");
    EXPECT_EQ(ModeOf(path), 0600u) << std::oct << mode;
  }
  vpc::InputTrace new_file;
  std::string why;
  ASSERT_TRUE(new_file.Open(Path("new.trace"), "h", why)) << why;
  EXPECT_EQ(ModeOf(Path("new.trace")), 0600u);
}

// Another user's file, even one anybody may write, is not emptied, not
// written and not made the tracer's: it is refused as it stands.
TEST_F(InputTraceTest, AnotherUsersFileIsRefusedAndLeftAsItWas) {
  const std::string path = Path("theirs.trace");
  MakeFile(path, "theirs\n", 0666);
  constexpr uid_t kOther = 65534;
  if (chown(path.c_str(), kOther, kOther) != 0) GTEST_SKIP() << "cannot give a file away";
  if (geteuid() == kOther) GTEST_SKIP() << "running as the other user";
  vpc::InputTrace trace;
  std::string why;
  EXPECT_FALSE(trace.Open(path, "h", why));
  EXPECT_EQ(why, "the file belongs to another user");
  EXPECT_FALSE(trace.IsOpen());
  EXPECT_EQ(ReadFile(path), "theirs\n");
  EXPECT_EQ(ModeOf(path), 0666u);
}

TEST_F(InputTraceTest, RefusesLinksAndWhatIsNoRegularFile) {
  const std::string target = Path("target");
  {
    int fd = open(target.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "keep", 4), 4);
    close(fd);
  }
  ASSERT_EQ(symlink(target.c_str(), Path("link").c_str()), 0);
  // Opening a FIFO for writing with no reader blocks, unless it is opened non-blocking: then it
  // fails at once with ENXIO, whose text is expected below.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    const char* why;
  } const kCases[] = {
      {Path("link"), "it is a symbolic link"},
      {Path("fifo"), "No such device or address"},  // no reader: refused, not waited on
      {Path("folder"), "Is a directory"},
      {Path("missing/t.trace"), "No such file or directory"},
      {"/dev/null", "it is not a regular file"},
  };
  for (const Case& c : kCases) {
    vpc::InputTrace trace;
    std::string why;
    EXPECT_FALSE(trace.Open(c.path, "h", why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_FALSE(trace.IsOpen());
  }
  EXPECT_EQ(ReadFile(target), "keep") << "the link's target is untouched";
}

// A file that cannot grow (here: a file size limit, in a child of its own):
// the trace stops, the input goes on, and the failure is there to be told.
TEST_F(InputTraceTest, AFailedWriteEndsTheTraceAndSaysWhy) {
  const std::string path = Path("full.trace");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process; when it is ignored, the write fails with EFBIG
    // instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    vpc::InputTrace trace;
    std::string why;
    if (!trace.Open(path, "h", why)) _exit(2);
    input_test::JoinedInput in;
    in.SetTrace(&trace);
    // The header takes 4 bytes and each of these first reads 32 with its three keys, so the second
    // would bring the file to 68, past the 64 allowed.
    for (int i = 0; i < 20; ++i) Feed(in, "abc", i);
    bool keys_went_on = Drain(in).size() == 60;
    // _exit skips the exit handlers and stdio buffers copied from the parent; the status alone
    // carries the verdict.
    _exit(!trace.IsOpen() && trace.Failure() == "File too large" && keys_went_on ? 0 : 1);
  }
  const tests::Ending ended = tests::WaitForExit(child, tests::kWaitMs);
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.code, 0);
  EXPECT_LE(ReadFile(path).size(), 64u);
}

// A disk with no room left: a small file system of its own, mounted in a
// private mount namespace of a child (as root only; nothing outside the child
// sees it). The trace is refused with the reason, and the file it would have
// been is not left behind, empty.
TEST_F(InputTraceTest, AFullDiskRefusesTheTraceAndLeavesNoFile) {
  const std::string disk = Path("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tracefs-test", disk.c_str(), "tmpfs", 0, "size=4k,nr_inodes=16") != 0) {
      _exit(3);
    }
    // Filled: one page of data, then nothing more fits.
    const std::string filler = disk + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    char block[512] = {};
    while (fd >= 0 && write(fd, block, sizeof block) > 0) {
    }
    const std::string path = disk + "/t.trace";
    vpc::InputTrace trace;
    std::string why;
    const bool opened = trace.Open(path, "p2200menu input trace, TERM=xterm", why);
    struct stat st;
    const bool left = lstat(path.c_str(), &st) == 0;
    _exit(!opened && why == "No space left on device" && !left ? 0 : 1);
  }
  const tests::Ending ended = tests::WaitForExit(child, tests::kWaitMs);
  ASSERT_TRUE(ended.exited);
  if (ended.code == 3) GTEST_SKIP() << "no private mount namespace here (needs root)";
  EXPECT_EQ(ended.code, 0) << "refused for the full disk, and no file left";
}

}  // namespace
