// --ports of the Windows programs under wine, with no console: what wine
// offers, its LPT ports and, with a private cupsd, the CUPS queues it takes
// in as printer queues, each as printer:NAME, the default one marked. And
// the screen's last row from the start when LPT1 cannot take bytes.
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

// The program in a pseudo-terminal under wine until its list is drawn: the
// last row then, and the exit code after Enter on the first entry.
struct Started {
  std::string last_row;
  int code = -1;
};

Started StartAndSend(const std::string& lpt1) {
  const MenuProgram& p = kPrograms[0];
  RunOptions options;
  options.cols = 132;
  options.env = {{"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}, {"LPT1", lpt1}};
  PtyTerminal pty;
  Started seen;
  EXPECT_TRUE(pty.Start({Env("WINE"), p.path}, options));
  EXPECT_TRUE(pty.WaitFor(
      [&] {
        return pty.CellAt(kBottom - 1, p.right - 1).glyph == "┘" &&
               pty.RowText(24).find("LPT1") != std::string::npos;
      },
      kStartMs))
      << pty.ScreenText();
  seen.last_row = pty.RowText(24);
  while (!seen.last_row.empty() && seen.last_row.back() == ' ') seen.last_row.pop_back();
  pty.Send(kEnter);
  EXPECT_TRUE(pty.WaitForEnd(kStartMs));
  seen.code = pty.End().code;
  return seen;
}

TEST(WinePorts, WhatCannotTakeBytesIsSaidFromTheStart) {
  TempDir dir;
  const std::string missing = "Z:" + dir.Path() + "/none/out.prn";
  const Started file = StartAndSend(missing);
  EXPECT_EQ(file.last_row.rfind("LPT1 (" + missing + "): ", 0), 0u) << file.last_row;
  EXPECT_NE(file.last_row.find("; p2200menu --ports lists printers"), std::string::npos)
      << file.last_row;
  EXPECT_EQ(file.code, 3);  // the end as before: path not found

  tests::RefusingPort refusing;
  const std::string socket = "socket://127.0.0.1:" + std::to_string(refusing.Port());
  const Started silent = StartAndSend(socket);
  EXPECT_EQ(silent.last_row,
            "LPT1 (" + socket + "): nothing listening; p2200menu --ports lists printers");
  EXPECT_EQ(silent.code, 152);  // refused at the send, as before

  const Started queue = StartAndSend("printer:nosuch");
  EXPECT_EQ(queue.last_row,
            "LPT1 (printer:nosuch): no such printer, or no print spooler; "
            "p2200menu --ports lists printers");
  EXPECT_EQ(queue.code, 2);
}

TEST(WinePorts, AListeningPrinterHereIsNotTouchedAndNothingIsSaid) {
  tests::RawListener printer;
  const MenuProgram& p = kPrograms[0];
  RunOptions options;
  options.cols = 132;
  options.env = {{"WINEPREFIX", Env("WINEPREFIX")},
                 {"WINEDEBUG", "-all"},
                 {"LPT1", "socket://127.0.0.1:" + std::to_string(printer.Port())}};
  PtyTerminal pty;
  ASSERT_TRUE(pty.Start({Env("WINE"), p.path}, options));
  ASSERT_TRUE(
      pty.WaitFor([&] { return pty.CellAt(kBottom - 1, p.right - 1).glyph == "┘"; }, kStartMs))
      << pty.ScreenText();
  // A notice is on the last row before the list is drawn.
  EXPECT_EQ(pty.RowText(24).find_first_not_of(' '), std::string::npos) << pty.ScreenText();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForEnd(kStartMs));
  EXPECT_EQ(pty.End().code, 0);
  EXPECT_EQ(printer.Accepted(), 0u);
}

}  // namespace
}  // namespace e2e
