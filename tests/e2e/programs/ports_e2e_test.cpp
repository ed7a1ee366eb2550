// --ports as a user meets it, without a terminal: a private cupsd's queues
// as cups:QUEUE, the raw and the default one marked, nothing printed or
// connected to; a scheduler that is not there said in words. The machine's
// own devices are not the test's to know: their part is tested on a tree of
// its own (tests/posix/printer_devices_test.cpp).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/menu_run.h"
#include "tests/support/print_servers.h"

namespace e2e {
namespace {

const MenuProgram& P2200() { return kPrograms[0]; }
const MenuProgram& Kx1180() { return kPrograms[1]; }

DetachedRun Ports(const MenuProgram& p, std::map<std::string, std::string> env) {
  return RunDetached({p.path, "--ports"}, env, 3 * kWaitMs);
}

TEST(Ports, APrivateSchedulersQueuesAsCupsQueue) {
  if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
  tests::PrivateCupsd cupsd;
  std::string why;
  ASSERT_TRUE(cupsd.Start(why)) << why;
  tests::RawListener device;
  ASSERT_TRUE(cupsd.AddRawQueue("dotmatrix", device.Port()));
  ASSERT_TRUE(cupsd.AddRawQueue("spare", device.Port()));
  ASSERT_EQ(cupsd.Tool("lpadmin -d dotmatrix"), 0);
  TempDir dir;
  std::map<std::string, std::string> env = cupsd.ClientEnvironment();
  env["LPT1"] = dir.Path() + "/lpt1.out";

  const DetachedRun run = Ports(P2200(), env);
  ASSERT_TRUE(run.ending.exited) << run.err;
  EXPECT_EQ(run.ending.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("cups:dotmatrix\tCUPS queue, raw, the default (cups: names it too)\n"
                         "cups:spare\tCUPS queue, raw\n"),
            std::string::npos)
      << run.out;
  // A line of its own, after the devices' (none on many machines).
  EXPECT_EQ(run.out.find("cups:dotmatrix"),
            run.out.rfind('\n', run.out.find("cups:dotmatrix")) + 1);
  EXPECT_EQ(run.out.find("CUPS queues cannot be listed"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("No printer found"), std::string::npos) << run.out;
  // Listing prints nothing, connects to no printer and leaves LPT1 alone.
  EXPECT_TRUE(cupsd.Jobs().empty());
  EXPECT_EQ(device.Accepted(), 0u);
  EXPECT_FALSE(tests::FileExists(env["LPT1"]));
}

TEST(Ports, NoSchedulerIsSaidInWords) {
  TempDir dir;
  const std::string server = dir.Path() + "/no-cupsd.sock";
  const DetachedRun run = Ports(
      Kx1180(), {{"CUPS_SERVER", server}, {"CUPS_SERVERROOT", dir.Path()}, {"HOME", dir.Path()}});
  ASSERT_TRUE(run.ending.exited) << run.err;
  EXPECT_EQ(run.ending.code, 0);
  EXPECT_NE(run.out.find("CUPS queues cannot be listed: the CUPS scheduler (" + server +
                         ") cannot be reached\n"),
            std::string::npos)
      << run.out;
  // Every other line is a place (a value, a tab, what is known), or, with
  // no printer device on this machine, the words that say so.
  std::istringstream lines(run.out);
  bool devices = false, words = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("/dev/", 0) == 0 && line.find('\t') != std::string::npos) devices = true;
    if (line.rfind("No printer found", 0) == 0) words = true;
  }
  EXPECT_NE(devices, words) << run.out;
  if (words) {
    EXPECT_NE(run.out.find("\"Connecting your printer\" in the README, or man kx1180menu.\n"),
              std::string::npos)
        << run.out;
  }
}

}  // namespace
}  // namespace e2e
