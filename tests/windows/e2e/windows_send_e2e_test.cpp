// --send under wine as a batch file or a scheduled task meets it: no
// console (a new session, standard input /dev/null), the entries' bytes to
// LPT1 in the order given, a bad name refused with nothing sent, the menu's
// own "Runtime error" line, and Ctrl-C (wine's SIGINT) while the printer
// holds the send: 255, "^C", nothing more sent.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/support/full_fifo.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

// Wine's own start-up comes before the send.
constexpr int kStartMs = 20000;

const MenuProgram& P2200() { return kPrograms[0]; }

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string WindowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

std::map<std::string, std::string> WineEnv(const std::string& lpt1) {
  return {{"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}, {"LPT1", lpt1}, {"TERM", ""}};
}

DetachedRun Send(const std::vector<std::string>& entries, const std::string& lpt1) {
  std::vector<std::string> argv = {Env("WINE"), P2200().path, "--send"};
  argv.insert(argv.end(), entries.begin(), entries.end());
  return RunDetached(argv, WineEnv(lpt1), kStartMs);
}

std::string Bytes(const std::vector<int>& numbers) {
  std::string bytes;
  for (int n : numbers) bytes += EntryBytes(*P2200().catalogue, n);
  return bytes;
}

struct Named {
  const char* name;
  std::vector<std::string> entries;
  std::vector<int> sent;
};

const Named kNamed[] = {
    {"numbers_in_argument_order", {"16", "19"}, {16, 19}},
    {"labels", {"Draft", "LQ"}, {16, 15}},
    {"a_beginning_any_case", {"prestige", "19"}, {21, 19}},
};

class WineSendNamed : public testing::TestWithParam<Named> {};

TEST_P(WineSendNamed, WritesThoseEntriesInTheArgumentsOrder) {
  const Named& c = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/out.bin";
  const DetachedRun run = Send(c.entries, WindowsPath(lpt1));
  ASSERT_TRUE(run.ending.exited) << run.err;
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(Bytes(c.sent)));
}

INSTANTIATE_TEST_SUITE_P(P2200, WineSendNamed, testing::ValuesIn(kNamed), CaseName());

TEST(WineSend, AnUnknownLabelIsRefusedAndNothingSent) {
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/out.bin";
  std::ofstream(lpt1, std::ios::binary) << "what the printer file held";
  const DetachedRun run = Send({"1", "Drat"}, WindowsPath(lpt1));
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("p2200menu: --send: no entry 'Drat'; the closest: 'Draft' (16)\r\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing was sent"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(lpt1), "what the printer file held");
}

// As the menu's own run to Z:\dev\full says it (out of paper), on the entry
// being sent.
TEST(WineSend, ARefusedWriteIsTheMenusRuntimeErrorLine) {
  const DetachedRun run = Send({"3", "4"}, "Z:\\dev\\full");
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 159);
  EXPECT_EQ(run.out, "Runtime error 159 at 0003:4000.\r\n");
}

std::string Link(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
}

// `pid`, no longer the test's own fork, has `path` open: it is held in the
// send.
bool HeldIn(pid_t pid, const std::string& path) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string self = Link("/proc/self/exe");
  for (const double end = tests::NowMs() + kStartMs; tests::NowMs() < end; usleep(2000)) {
    const std::string exe = Link(proc + "/exe");
    if (exe.empty() || exe == self) continue;
    DIR* dir = opendir((proc + "/fd").c_str());
    if (dir == nullptr) return false;
    bool found = false;
    for (dirent* e; !found && (e = readdir(dir)) != nullptr;) {
      found = Link(proc + "/fd/" + e->d_name) == path;
    }
    closedir(dir);
    if (found) return true;
  }
  return false;
}

TEST(WineSend, SigintWhileThePrinterHoldsIt255AndNothingMore) {
  TempDir dir;
  tests::FullFifo fifo(dir.Path() + "/printer");
  const std::string out = dir.Path() + "/stdout";
  std::vector<std::string> argv = {Env("WINE"), P2200().path, "--send", "1", "2"};
  std::vector<std::string> env;
  for (const auto& [k, v] : WineEnv(WindowsPath(fifo.Path()))) env.push_back(k + "=" + v);
  env.push_back("PATH=" + Env("PATH"));
  env.push_back("HOME=" + Env("HOME"));
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  ASSERT_TRUE(HeldIn(pid, fifo.Path()));
  kill(pid, SIGINT);
  const tests::Ending ending = tests::WaitForExit(pid, kStartMs);
  ASSERT_TRUE(ending.exited) << "signal " << ending.signal;
  EXPECT_EQ(ending.code, 255);
  EXPECT_EQ(ReadFile(out), "^C\r\n");
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

}  // namespace
}  // namespace e2e
