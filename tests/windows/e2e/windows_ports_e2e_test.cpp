// --ports of the Windows programs under wine, with no console: what wine
// offers, its LPT ports and, with a private cupsd, the CUPS queues it takes
// in as printer queues, each as printer:NAME, the default one marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/e2e/menu_run.h"
#include "tests/support/print_servers.h"

namespace e2e {
namespace {

// Wine's own start-up comes before the answer.
constexpr int kStartMs = 20000;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST(WinePorts, TheQueuesAndPortsWineOffers) {
  if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
  tests::PrivateCupsd cupsd;
  std::string why;
  ASSERT_TRUE(cupsd.Start(why)) << why;
  tests::RawListener device;
  ASSERT_TRUE(cupsd.AddRawQueue("dotmatrix", device.Port()));
  ASSERT_TRUE(cupsd.AddRawQueue("spare", device.Port()));
  ASSERT_EQ(cupsd.Tool("lpadmin -d dotmatrix"), 0);
  std::map<std::string, std::string> env = cupsd.ClientEnvironment();
  env["WINEPREFIX"] = Env("WINEPREFIX");
  env["WINEDEBUG"] = "-all";
  TempDir dir;
  env["LPT1"] = "Z:" + dir.Path() + "/lpt1.out";
  // Wine takes a new CUPS queue into its list as a program that prints
  // starts, for the programs after it: list until both are there.
  DetachedRun listed;
  for (int i = 0; i < 20 && listed.out.find("spare") == std::string::npos; ++i) {
    listed = RunDetached({Env("WINE"), Env("LIST_PRINTERS")}, env, kStartMs);
  }
  ASSERT_NE(listed.out.find("spare"), std::string::npos) << listed.out << listed.err;

  const DetachedRun run = RunDetached({Env("WINE"), kPrograms[0].path, "--ports"}, env, kStartMs);
  ASSERT_TRUE(run.ending.exited) << run.err;
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("printer:dotmatrix\tprinter queue ("), std::string::npos) << run.out;
  const size_t line = run.out.find("printer:dotmatrix\t");
  EXPECT_NE(run.out.find(", the default (printer: names it too)\r\n", line), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find(", the default", run.out.find("printer:spare\t")), std::string::npos)
      << run.out;
  // Wine's own LPT1 port, as LPT1 names it.
  EXPECT_NE(run.out.find("\\\\.\\LPT1\tprinter port LPT1\r\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("No printer found"), std::string::npos) << run.out;
  // Listing prints nothing and leaves LPT1 alone.
  EXPECT_TRUE(cupsd.Jobs().empty());
  EXPECT_EQ(device.Accepted(), 0u);
  EXPECT_FALSE(FileExists(dir.Path() + "/lpt1.out"));
}

}  // namespace
}  // namespace e2e
