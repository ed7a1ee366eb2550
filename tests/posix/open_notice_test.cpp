// The line the screen's last row shows from the start when LPT1 cannot take
// bytes as things stand: from how the opening went, and for a socket on this
// machine from the kernel's table of listeners, never from a connect.
#include "platform/posix/lpt1/open_notice.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/local_listeners.h"
#include "tests/support/print_servers.h"
#include "tests/support/temp_dir.h"

namespace vpc {
namespace {

using tests::TempDir;

constexpr const char* kLists = "; p2200menu --ports lists printers";

Fault NotFound(const char* why = "No such file or directory") {
  return {DosError(DestinationFailure::kNotFound), why};
}

class OpenNoticeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    std::filesystem::create_directories(Devices() + "/usb");
  }
  std::string Devices() const { return dir_.Path() + "/dev"; }
  std::string Notice(const std::string& lpt1, const Fault& opened) const {
    return OpenNotice(lpt1, opened, "p2200menu", Devices());
  }

  TempDir dir_;
};

TEST_F(OpenNoticeTest, AMissingDeviceOrFileSaysWhichAndPointsAtTheList) {
  EXPECT_EQ(Notice(Devices() + "/usb/lp0", NotFound()), std::string("no such device") + kLists);
  EXPECT_EQ(Notice(dir_.Path() + "/no/such/folder/out.bin", NotFound()),
            std::string("no such file or folder") + kLists);
  // Opened, or a file still to be made at the first send: nothing wrong.
  EXPECT_EQ(Notice(dir_.Path() + "/out.bin", Fault{}), "");
}

TEST_F(OpenNoticeTest, ARefusedOpenOfAWritablePortSaysTheOpeningsWords) {
  const std::string busy = Devices() + "/usb/lp1";
  std::ofstream(busy).put('x');
  EXPECT_EQ(Notice(busy, {32, "in use by another program"}),
            std::string("in use by another program") + kLists);
}

// As root, asked as "nobody" in a child of its own: root may write to
// anything.
TEST_F(OpenNoticeTest, APortTheUserMayNotWriteToSaysTheFix) {
  const std::string port = Devices() + "/usb/lp0";
  std::ofstream(port).put('x');
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(port.c_str(), root ? 0660 : 0444), 0);
  const Fault denied = {5, "Permission denied"};
  if (!root) {
    EXPECT_EQ(Notice(port, denied),
              "permission denied; its owner, you, may not write to it (chmod u+w)");
    return;
  }
  ASSERT_EQ(chown(port.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
    const std::string said = Notice(port, denied);
    _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const passwd* nobody = getpwuid(65534);
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ(said, std::string("permission denied; join group root (sudo usermod -aG root ") +
                      nobody->pw_name + "), then log in again");
}

TEST_F(OpenNoticeTest, CupsSaysNoSuchQueueElseTheSchedulersWords) {
  EXPECT_EQ(Notice("cups:nosuch", NotFound("The printer or class does not exist.")),
            std::string("no such queue") + kLists);
  EXPECT_EQ(Notice("cups:", NotFound("No default destination.")),
            std::string("CUPS has no default destination") + kLists);
  EXPECT_EQ(Notice("cups:q", {152, "the CUPS scheduler (/run/cups/cups.sock) cannot be reached"}),
            std::string("the CUPS scheduler (/run/cups/cups.sock) cannot be reached") + kLists);
  EXPECT_EQ(
      Notice("|no-such-printer-command", NotFound("no such command: no-such-printer-command")),
      std::string("no such command: no-such-printer-command") + kLists);
  // Text refused as it stands: its own words say what to write.
  EXPECT_EQ(Notice("CUPS:q", NotFound("not a form LPT1 knows; a file of that name is ./NAME")),
            "not a form LPT1 knows; a file of that name is ./NAME");
  // Ctrl-C during the opening is answered where it came.
  EXPECT_EQ(Notice("cups:q", Fault::Stopped()), "");
}

TEST_F(OpenNoticeTest, NothingListeningHereIsSaidWithoutAConnect) {
  tests::RefusingPort refusing;
  tests::RawListener listening;
  EXPECT_EQ(Notice("socket://127.0.0.1:" + std::to_string(refusing.Port()), Fault{}),
            std::string("nothing listening") + kLists);
  EXPECT_EQ(Notice("socket://localhost:" + std::to_string(refusing.Port()) + "/", Fault{}),
            std::string("nothing listening") + kLists);
  EXPECT_EQ(Notice("socket://127.0.0.1:" + std::to_string(listening.Port()), Fault{}), "");
  // A printer elsewhere is not asked: a connect and close is a job to some.
  EXPECT_EQ(Notice("socket://192.0.2.7:9100", Fault{}), "");
  EXPECT_EQ(listening.Accepted(), 0u);
}

TEST(LocalListener, FromTheKernelsTable) {
  TempDir proc;
  std::filesystem::create_directories(proc.Path() + "/net");
  // Port 9100 (238C) listening on 127.0.0.1, 9101 (238D) only connected,
  // 631 (0277) listening over IPv6.
  std::ofstream(proc.Path() + "/net/tcp")
      << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n"
         "   0: 0100007F:238C 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0\n"
         "   1: 0100007F:238D 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0\n";
  std::ofstream(proc.Path() + "/net/tcp6")
      << "  sl  local_address                         remote_address                        st\n"
         "   0: 00000000000000000000000001000000:0277 00000000000000000000000000000000:0000 0A\n";
  struct Case {
    const char* lpt1;
    Listening listening;
  };
  const Case cases[] = {
      {"socket://127.0.0.1", Listening::kYes},
      {"socket://127.0.0.1:9100", Listening::kYes},
      {"socket://localhost:9101", Listening::kNo},
      {"socket://127.1.2.3:9102", Listening::kNo},
      {"socket://[::1]:631", Listening::kYes},
      {"socket://[::1]:9101", Listening::kNo},
      {"socket://192.0.2.7", Listening::kUnknown},
      {"socket://printer.example", Listening::kUnknown},
  };
  for (const Case& c : cases) {
    const Lpt1Name name = ParseLpt1(c.lpt1, HostKind::kPosix);
    EXPECT_EQ(LocalListener(name.address, proc.Path()), c.listening) << c.lpt1;
  }
  // No table to read: not known.
  EXPECT_EQ(LocalListener(ParseLpt1("socket://127.0.0.1", HostKind::kPosix).address,
                          proc.Path() + "/none"),
            Listening::kUnknown);
}

}  // namespace
}  // namespace vpc
