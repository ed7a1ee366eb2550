// The list of where LPT1 can go: its lines from what was found, and the
// CUPS queues of a private scheduler (raw ones and the default marked), of
// one that never answers (bounded) and of none.
#include "platform/posix/lpt1/ports_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/posix/lpt1/cups_queues.h"
#include "platform/posix/process/monotonic_clock.h"
#include "tests/support/print_servers.h"
#include "tests/support/temp_dir.h"

namespace vpc {
namespace {

// Between them the two queues show each wording: dotmatrix has all three flags set and comes out
// as raw and default, office has none set and gets its driver's name and the cupsaccept hint.
// Devices come before queues.
TEST(PortsText, OneLineEachValueThenWhatIsKnown) {
  PrinterDevice parallel{"/dev/lp0", false, "EPSON LQ-2090", {true, ""}};
  PrinterDevice usb{"/dev/usb/lp0", true, "", {false, "join group lp (sudo usermod -aG lp al)"}};
  CupsQueues cups;
  cups.queues = {{"dotmatrix", "", true, true, true},
                 {"office", "Epson 24-Pin Series", false, false, false}};
  EXPECT_EQ(PortsText({parallel, usb}, cups, "p2200menu"),
            "/dev/lp0\tparallel port EPSON LQ-2090; you may write to it\n"
            "/dev/usb/lp0\tUSB printer (it gives no name); you may not write to it: join group "
            "lp (sudo usermod -aG lp al)\n"
            "cups:dotmatrix\tCUPS queue, raw, the default (cups: names it too)\n"
            "cups:office\tCUPS queue for Epson 24-Pin Series, not accepting jobs (cupsaccept "
            "office lets it)\n");

  // Nothing found is said in words, where CUPS could not be asked too.
  CupsQueues none;
  // The trouble becomes part of a sentence, so it has no full stop of its own. With no device it
  // comes before the line saying that no printer was found; with one it follows the device, and
  // that line and the hint on connecting are left out.
  none.trouble = "the CUPS scheduler (/run/cups/cups.sock) cannot be reached";
  EXPECT_EQ(PortsText({}, none, "kx1180menu"),
            "CUPS queues cannot be listed: the CUPS scheduler (/run/cups/cups.sock) cannot be "
            "reached\n"
            "No printer found: no printer device (/dev/lp*, /dev/usb/lp*), no CUPS queue.\n"
            "How to connect one: \"Connecting your printer\" in the README, or man kx1180menu.\n");
  // A device alone is something found.
  EXPECT_EQ(PortsText({parallel}, none, "p2200menu"),
            "/dev/lp0\tparallel port EPSON LQ-2090; you may write to it\n"
            "CUPS queues cannot be listed: the CUPS scheduler (/run/cups/cups.sock) cannot be "
            "reached\n");
}

// Changes the environment of the whole process and does not put it back, so the settings stay for
// whatever runs later in it.
void UseScheduler(const std::string& server, const std::string& home) {
  // libcups reads these at its first use, which comes after.
  setenv("CUPS_SERVER", server.c_str(), 1);
  // With both folders set to a fresh one, client.conf and lpoptions files of the machine or the
  // user cannot change the server or the default.
  setenv("CUPS_SERVERROOT", home.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  // libcups takes a default printer from these, so a value from the user's shell must not reach
  // the test.
  unsetenv("PRINTER");
  unsetenv("LPDEST");
}

TEST(CupsQueues, ThePrivateSchedulersQueuesRawAndDefaultMarked) {
  if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
  tests::PrivateCupsd cupsd;
  std::string why;
  ASSERT_TRUE(cupsd.Start(why)) << why;
  tests::RawListener device;
  // All three queues lead to this one listener, so a job printed by any of them would show in its
  // count of accepted connections.
  ASSERT_TRUE(cupsd.AddRawQueue("dotmatrix", device.Port()));
  ASSERT_TRUE(cupsd.AddRawQueue("spare", device.Port()));
  const std::string uri = "socket://127.0.0.1:" + std::to_string(device.Port());
  // A queue with a driver: the sample drivers come with CUPS.
  ASSERT_EQ(cupsd.Tool("lpadmin -p office -E -v " + uri +
                       " -m drv:///sample.drv/epson24.ppd 2>/dev/null"),
            0);
  ASSERT_EQ(cupsd.Tool("lpadmin -d dotmatrix"), 0);
  ASSERT_EQ(cupsd.Tool("cupsreject spare"), 0);
  // This process asks libcups directly, so it needs the private scheduler's settings in its own
  // environment before the listing.
  for (const auto& [name, value] : cupsd.ClientEnvironment())
    setenv(name.c_str(), value.c_str(), 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");

  const CupsQueues found = ListCupsQueues(kPortsCupsMs);
  EXPECT_EQ(found.trouble, "");
  // The queues were added as dotmatrix, spare, office, yet are expected in the order of their
  // names. A queue counts as something found, so no line about a missing printer appears even
  // without devices.
  EXPECT_EQ(PortsText({}, found, "p2200menu"),
            "cups:dotmatrix\tCUPS queue, raw, the default (cups: names it too)\n"
            "cups:office\tCUPS queue for Epson 24-Pin Series\n"
            "cups:spare\tCUPS queue, raw, not accepting jobs (cupsaccept spare lets it)\n");
  EXPECT_EQ(device.Accepted(), 0u);  // listing prints nothing
  EXPECT_TRUE(cupsd.Jobs().empty());
}

TEST(CupsQueues, NoneIsNoTrouble) {
  if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
  tests::PrivateCupsd cupsd;
  std::string why;
  ASSERT_TRUE(cupsd.Start(why)) << why;
  for (const auto& [name, value] : cupsd.ClientEnvironment())
    setenv(name.c_str(), value.c_str(), 1);
  const CupsQueues found = ListCupsQueues(kPortsCupsMs);
  // An empty list from a scheduler that answered leaves trouble empty, which tells it apart from
  // one that could not be asked.
  EXPECT_EQ(found.trouble, "");
  EXPECT_TRUE(found.queues.empty());
}

TEST(CupsQueues, ASchedulerThatNeverAnswersIsWaitedForABoundedTime) {
  tests::SilentScheduler silent;
  ASSERT_FALSE(silent.SocketServer().empty());
  tests::TempDir home;
  UseScheduler(silent.SocketServer(), home.Path());
  const int64_t start = MonotonicMs();
  const CupsQueues found = ListCupsQueues(1000);
  const int64_t took = MonotonicMs() - start;
  EXPECT_TRUE(found.queues.empty());
  EXPECT_EQ(found.trouble,
            "the CUPS scheduler (" + silent.SocketServer() + ") does not answer (nothing for 1 s)");
  // Bounded: far less than libcups's own minute.
  EXPECT_LT(took, 20000);
}

TEST(CupsQueues, NoSchedulerIsSaidInWords) {
  tests::TempDir home;
  // Nothing makes this socket in the fresh folder, so connecting fails outright, and the words
  // differ from those for a scheduler that stays silent.
  const std::string server = home.Path() + "/no-cupsd.sock";
  UseScheduler(server, home.Path());
  const CupsQueues found = ListCupsQueues(kPortsCupsMs);
  EXPECT_TRUE(found.queues.empty());
  EXPECT_EQ(found.trouble, "the CUPS scheduler (" + server + ") cannot be reached");
}

}  // namespace
}  // namespace vpc
