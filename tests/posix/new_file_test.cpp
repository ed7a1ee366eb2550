// A missing file found makeable, then made: through links the user meant,
// never into the devices' tree, also while a folder is swapped for a link
// into it. A private folder stands for /dev, so nothing is made in the real
// one even if the test finds a fault.
#include "platform/posix/lpt1/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "tests/posix/printer_fixtures.h"
#include "tests/support/temp_dir.h"

namespace vpc {
namespace {

using tests::FileExists;
using tests::ReadFile;
using tests::TempDir;

constexpr int kWriteFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;

// The names in a folder, "." and ".." aside.
int CountEntries(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") ++n;
  }
  closedir(d);
  return n;
}

class NewFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    ASSERT_EQ(mkdir(Devices().c_str(), 0755), 0);
    ASSERT_EQ(mkdir((Devices() + "/usb").c_str(), 0755), 0);
  }
  std::string At(const std::string& name) const { return dir_.Path() + "/" + name; }
  std::string Devices() const { return At("dev"); }

  TempDir dir_;
};

TEST_F(NewFileTest, FoundThroughTheLinksTheUserMeantNeverIntoTheDevices) {
  ASSERT_EQ(mkdir(At("spool").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(At("spool/jobs").c_str(), 0755), 0);
  ASSERT_EQ(symlink(At("spool").c_str(), At("to-spool").c_str()), 0);
  ASSERT_EQ(symlink(At("to-spool").c_str(), At("to-to-spool").c_str()), 0);
  ASSERT_EQ(symlink(Devices().c_str(), At("to-dev").c_str()), 0);
  ASSERT_EQ(symlink(At("to-dev").c_str(), At("to-to-dev").c_str()), 0);
  ASSERT_EQ(symlink(At("dev/missing").c_str(), At("spool/dangling").c_str()), 0);
  std::ofstream(At("plain")) << "a file";
  struct Case {
    std::string path;
    int error;          // of Find
    std::string lands;  // where the file is made, when found
  };
  const Case cases[] = {
      {At("spool/new.prn"), 0, At("spool/new.prn")},
      {At("to-spool/jobs/new.prn"), 0, At("spool/jobs/new.prn")},
      {At("to-to-spool/new2.prn"), 0, At("spool/new2.prn")},
      {At("to-spool/../spool/new3.prn"), 0, At("spool/new3.prn")},
      {At("dev/new.prn"), ENOENT, ""},
      {At("dev/usb/new.prn"), ENOENT, ""},
      {At("to-dev/new.prn"), ENOENT, ""},
      {At("to-to-dev/usb/new.prn"), ENOENT, ""},
      {At("spool/dangling"), ENOENT, ""},
      {At("no-such-folder/new.prn"), ENOENT, ""},
      {At("plain/new.prn"), ENOTDIR, ""},
      {At("spool/"), EISDIR, ""},
      {At("spool/."), EISDIR, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    NewFile file;
    EXPECT_EQ(file.Find(c.path, Devices().c_str()), c.error);
    EXPECT_EQ(file.Found(), c.error == 0);
    if (c.error != 0) continue;
    EXPECT_FALSE(FileExists(c.lands));  // found, not made
    const int fd = file.Open(kWriteFlags);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(write(fd, "x", 1), 1);
    close(fd);
    EXPECT_EQ(ReadFile(c.lands), "x");
  }
  EXPECT_EQ(CountEntries(Devices()), 1);  // usb only
  EXPECT_EQ(CountEntries(At("dev/usb")), 0);
}

// Made by another program between the open and the first write: opened as
// it is, with what it holds; a dangling link put there is still not followed.
TEST_F(NewFileTest, AFileMadeSinceItWasFoundIsOpenedAsItIs) {
  NewFile file;
  ASSERT_EQ(file.Find(At("new.prn"), Devices().c_str()), 0);
  std::ofstream(At("new.prn")) << "another's";
  const int fd = file.Open(kWriteFlags);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(ReadFile(At("new.prn")), "another's");

  NewFile linked;
  ASSERT_EQ(linked.Find(At("linked.prn"), Devices().c_str()), 0);
  ASSERT_EQ(symlink(At("dev/planted").c_str(), At("linked.prn").c_str()), 0);
  EXPECT_LT(linked.Open(kWriteFlags), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(FileExists(At("dev/planted")));
}

// The folder in LPT1=FOLDER/NAME is swapped, again and again, between a
// real folder and a link into the devices' tree while files are found and
// made in it: each is made in the real folder or refused, and none ever
// appears among the devices.
TEST_F(NewFileTest, AFolderSwappedForALinkIntoTheDevicesNeverLeadsAFileThere) {
  const std::string folder = At("spool"), other = At("swap");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(symlink(Devices().c_str(), other.c_str()), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    while (!stop) {
      if (renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) {
        ++swaps;
      }
    }
  });
  int made = 0, refused = 0;
  // Until each outcome has come often, which shows the swaps raced the
  // opens; the deadline only bounds a machine too loaded to show both.
  const int64_t deadline = vpc_test::NowMs() + 30000;
  for (int i = 0; (made < 3000 || refused < 3000) && vpc_test::NowMs() < deadline; ++i) {
    NewFile file;
    const int err = file.Find(folder + "/job-" + std::to_string(i), Devices().c_str());
    if (err != 0) {
      ASSERT_EQ(err, ENOENT) << strerror(err);
      ++refused;
      continue;
    }
    const int fd = file.Open(kWriteFlags);
    ASSERT_GE(fd, 0) << strerror(errno);
    close(fd);
    ++made;
  }
  stop = true;
  swapper.join();
  RecordProperty("swaps", swaps.load());
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(CountEntries(Devices()), 1);  // usb only
  EXPECT_EQ(CountEntries(At("dev/usb")), 0);
  // Whichever name it has now, the real folder holds every file made.
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(CountEntries(S_ISLNK(st.st_mode) ? other : folder), made);
}

}  // namespace
}  // namespace vpc
