// --send as a script, cron or a print script meets it: no terminal (a new
// session, standard input /dev/null, no TERM), the named entries' bytes to
// LPT1 in the order given, every name checked before anything is sent, and
// the menu's own faults: its "Runtime error" line and exit code, its
// timeout, and Ctrl-C (255, "^C", nothing more sent).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/support/full_fifo.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

const MenuProgram& P2200() { return kPrograms[0]; }

// The environment of a run from cron: no TERM.
std::map<std::string, std::string> Cron(const std::string& lpt1,
                                        std::map<std::string, std::string> more = {}) {
  more["LPT1"] = lpt1;
  more["TERM"] = "";
  return more;
}

DetachedRun Send(const MenuProgram& p, const std::vector<std::string>& entries,
                 const std::map<std::string, std::string>& env) {
  std::vector<std::string> argv = {p.path, "--send"};
  argv.insert(argv.end(), entries.begin(), entries.end());
  return RunDetached(argv, env, kWaitMs);
}

std::string Bytes(const MenuProgram& p, const std::vector<int>& numbers) {
  std::string bytes;
  for (int n : numbers) bytes += EntryBytes(*p.catalogue, n);
  return bytes;
}

// Entries named, and the entries sent, in that order.
struct Named {
  const char* name;
  std::vector<std::string> entries;
  std::vector<int> sent;
};

const Named kNamed[] = {
    {"numbers_in_argument_order", {"16", "19"}, {16, 19}},
    {"against_list_order", {"19", "16"}, {19, 16}},
    {"labels_whole", {"Draft", "LQ"}, {16, 15}},
    {"labels_any_case", {"draft", "lq", "FORM FEED"}, {16, 15, 1}},
    {"a_beginning_no_other_label_shares", {"Prestige", "helv", "8"}, {21, 22, 8}},
    {"a_whole_label_that_begins_others", {"12 cpi"}, {6}},
    {"one_entry_twice", {"1", "Form Feed"}, {1, 1}},
    {"a_label_with_a_slash", {"Sub/Superscript Off"}, {43}},
};

class SendNamed : public testing::TestWithParam<Named> {};

TEST_P(SendNamed, WritesThoseEntriesInTheArgumentsOrder) {
  const Named& c = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/out.bin";
  const DetachedRun run = Send(P2200(), c.entries, Cron(lpt1));
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(Bytes(P2200(), c.sent)));
}

INSTANTIATE_TEST_SUITE_P(P2200, SendNamed, testing::ValuesIn(kNamed), CaseName());

// What --list numbers is what --send takes: every entry of both programs,
// by the numbers `--list | cut -f1` gives, as a script writes it.
class SendList : public testing::TestWithParam<MenuProgram> {};

TEST_P(SendList, EveryNumberListShowsSendsThatEntry) {
  const MenuProgram& p = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/out.bin";
  const DetachedRun run =
      RunDetached({"/bin/sh", "-c", "exec \"$0\" --send $(\"$0\" --list | cut -f1)", p.path},
                  Cron(lpt1), kWaitMs);
  EXPECT_EQ(run.ending.code, 0) << run.err;
  std::string want;
  for (int i = 1; i <= p.catalogue->Count; ++i) want += EntryBytes(*p.catalogue, i);
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(want));
}

INSTANTIATE_TEST_SUITE_P(Both, SendList, testing::ValuesIn(kPrograms), CaseName());

// Names it refuses: exit 1, a line naming each bad one (and what it could
// have meant), nothing sent, the printer file as it was.
struct Refused {
  const char* name;
  std::vector<std::string> entries;
  std::vector<std::string> said;  // each in the lines on standard error
};

const Refused kRefused[] = {
    {"unknown_label", {"Drat"}, {"no entry 'Drat'", "'Draft' (16)"}},
    {"a_bad_one_after_good_ones", {"1", "Draft", "Boldface"}, {"no entry 'Boldface'"}},
    {"an_ambiguous_beginning",
     {"Fast"},
     {"'Fast' could be", "'Fast Focus 10' (19)", "'Fast Focus 12' (20)"}},
    {"number_0", {"0"}, {"no entry '0'", "1 to 45"}},
    {"number_past_the_last", {"46"}, {"no entry '46'", "1 to 45"}},
    {"a_huge_number", {"99999999999999999999"}, {"no entry '99999999999999999999'"}},
    {"empty", {""}, {"no entry ''"}},
    {"two_bad_ones_both_named", {"Drat", "2", "Ital"}, {"no entry 'Drat'", "'Ital' could be"}},
    {"control_characters_escaped", {"\x1b[7m"}, {"no entry '\\e[7m'"}},
};

class SendRefused : public testing::TestWithParam<Refused> {};

TEST_P(SendRefused, Exit1NamingItAndNothingSent) {
  const Refused& c = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/out.bin";
  std::ofstream(lpt1, std::ios::binary) << "what the printer file held";
  const DetachedRun run = Send(P2200(), c.entries, Cron(lpt1));
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 1);
  EXPECT_EQ(run.out, "");
  for (const std::string& words : c.said) {
    EXPECT_NE(run.err.find(words), std::string::npos) << words << " not in\n" << run.err;
  }
  EXPECT_NE(run.err.find("p2200menu: nothing was sent."), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(lpt1), "what the printer file held");
}

INSTANTIATE_TEST_SUITE_P(P2200, SendRefused, testing::ValuesIn(kRefused), CaseName());

TEST(SendNothing, SendWithoutEntriesIsRefused) {
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/out.bin";
  const DetachedRun run = Send(P2200(), {}, Cron(lpt1));
  EXPECT_EQ(run.ending.code, 1);
  EXPECT_NE(run.err.find("--send needs the entries to send"), std::string::npos) << run.err;
  EXPECT_FALSE(FileExists(lpt1));
}

// A fault ends --send as it ends the menu with the same entries tagged: the
// same "Runtime error" line, notice and exit code. The menu's line ends in
// CR LF on the terminal; standard output elsewhere gets LF.
struct Fault {
  const char* name;
  std::string lpt1;     // "DIR/" stands for the test's folder
  bool locked = false;  // another program holds it (flock): in use, 32
};

const Fault kFaults[] = {
    {"a_missing_folder", "DIR/no/such/folder/out.bin"},
    {"a_full_device", "/dev/full"},
    {"a_folder", "DIR/"},
    {"a_misspelt_form", "CUPS:queue"},
    {"a_printer_another_program_holds", "DIR/held.bin", true},
};

class SendFault : public testing::TestWithParam<Fault> {};

TEST_P(SendFault, TheMenusLineAndExitCode) {
  const Fault& c = GetParam();
  TempDir dir;
  std::string lpt1 = c.lpt1;
  if (lpt1.rfind("DIR/", 0) == 0) lpt1 = dir.Path() + lpt1.substr(3);
  const int holder = c.locked ? open(lpt1.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
  if (c.locked) {
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  }
  MenuRun menu(P2200(), {}, {}, lpt1);
  ASSERT_TRUE(menu.Ready()) << menu.pty.ScreenText();
  ASSERT_TRUE(menu.Finish(std::string(kDown) + kDown + kSpace + kDown + kEnter));  // 3 and 4
  const std::string menu_said = AfterLeaving(menu.pty);
  ASSERT_NE(menu.pty.End().code, 0) << menu_said;

  const DetachedRun run = Send(P2200(), {"3", "4"}, Cron(lpt1));
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, menu.pty.End().code) << run.out << run.err;
  std::string want = menu_said;
  for (size_t at; (at = want.find("\r\n")) != std::string::npos;) want.replace(at, 2, "\n");
  EXPECT_EQ(run.out + run.err, want);
  EXPECT_EQ(run.out.rfind("Runtime error ", 0), 0u) << run.out;
  if (holder >= 0) close(holder);
}

INSTANTIATE_TEST_SUITE_P(P2200, SendFault, testing::ValuesIn(kFaults), CaseName());

TEST(SendNotReady, NothingAcceptedForTheTimeoutIs152) {
  TempDir dir;
  tests::FullFifo fifo(dir.Path() + "/printer");
  const DetachedRun run = Send(P2200(), {"1", "2"}, Cron(fifo.Path(), {{"VPC_LPT1_TIMEOUT", "1"}}));
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 152);
  EXPECT_EQ(run.out, "Runtime error 152 at 0001:4000.\n");
  EXPECT_NE(
      run.err.find("p2200menu: LPT1 (" + fifo.Path() + "): not ready: nothing accepted for 1 s"),
      std::string::npos)
      << run.err;
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

std::string Link(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
}

// The program has opened the printer: it is held in the first send. (The
// child before its exec holds the test's own end of the FIFO.)
bool HeldIn(pid_t pid, const std::string& printer) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (const double end = tests::NowMs() + kWaitMs; tests::NowMs() < end; usleep(2000)) {
    if (Link(proc + "/exe") != P2200().path) continue;
    const std::string fds = proc + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    for (dirent* e; !found && (e = readdir(dir)) != nullptr;) {
      found = Link(fds + "/" + e->d_name) == printer;
    }
    closedir(dir);
    if (found) return true;
  }
  return false;
}

// A run from cron that is sent SIGINT while the printer holds the send.
class HeldSend {
 public:
  HeldSend(const std::vector<std::string>& entries, const std::string& lpt1) : lpt1_(lpt1) {
    std::vector<std::string> argv = {P2200().path, "--send"};
    argv.insert(argv.end(), entries.begin(), entries.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::string env_lpt1 = "LPT1=" + lpt1;
    char* envp[] = {env_lpt1.data(), nullptr};
    const std::string out = dir_.Path() + "/stdout", err = dir_.Path() + "/stderr";
    out_ = out;
    err_ = err;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      execve(args[0], args.data(), envp);
      _exit(127);
    }
  }
  ~HeldSend() {
    if (pid_ > 0 && !ended_) tests::KillAndReap(pid_);
  }
  bool Held() const { return HeldIn(pid_, lpt1_); }
  tests::Ending End() {
    ended_ = true;
    return tests::WaitForExit(pid_, kWaitMs);
  }
  pid_t Pid() const { return pid_; }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }

 private:
  TempDir dir_;
  std::string lpt1_, out_, err_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

TEST(SendBreak, SigintWhileThePrinterHoldsIt255AndNothingMore) {
  for (int presses : {1, 3}) {
    SCOPED_TRACE(presses);
    TempDir dir;
    tests::FullFifo fifo(dir.Path() + "/printer");
    HeldSend send({"1", "2", "3"}, fifo.Path());
    ASSERT_TRUE(send.Held());
    for (int i = 0; i < presses; ++i) kill(send.Pid(), SIGINT);
    const tests::Ending ending = send.End();
    ASSERT_TRUE(ending.exited) << "signal " << ending.signal;
    EXPECT_EQ(ending.code, 255);
    EXPECT_EQ(send.Out(), "^C\n");
    EXPECT_EQ(send.Err(), "");
    EXPECT_TRUE(fifo.Read() == fifo.Filler());
  }
}

// Started in a terminal, Ctrl-C there is SIGINT: the same end.
TEST(SendBreak, CtrlCInTheTerminalItWasStartedIn) {
  TempDir dir;
  tests::FullFifo fifo(dir.Path() + "/printer");
  PtyTerminal pty;
  RunOptions options;
  options.env["LPT1"] = fifo.Path();
  ASSERT_TRUE(pty.Start({P2200().path, "--send", "1", "2"}, options));
  ASSERT_TRUE(HeldIn(pty.Pid(), fifo.Path()));
  pty.Send(kCtrlC);
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(pty.End().exited);
  EXPECT_EQ(pty.End().code, 255);
  // The terminal echoes the key as "^C" too; the program's own ends the
  // output.
  std::string output = pty.Output();
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  EXPECT_TRUE(output.ends_with("^C\n")) << pty.Output();
  EXPECT_TRUE(fifo.Read() == fifo.Filler());
}

// A death by another signal kills a command being fed first, so that it
// never takes the end of input for a finished job.
TEST(SendDeath, SigtermKillsTheCommandBeforeItSeesTheEnd) {
  TempDir dir;
  const std::string seen = dir.Path() + "/seen";
  const std::string ready = dir.Path() + "/ready";
  const std::string go = dir.Path() + "/go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  // The command says who it is, then waits to be let go (a FIFO nobody
  // opens yet) before it reads its input to the end: the program has sent
  // and closed that input long before, and waits for the command.
  const std::string lpt1 = "|echo $$ > " + ready + ".new && mv " + ready + ".new " + ready +
                           "; cat " + go + " > /dev/null; cat > /dev/null; touch " + seen;
  std::vector<std::string> argv = {P2200().path, "--send", "1"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::string env_lpt1 = "LPT1=" + lpt1;
  std::string env_path = "PATH=/usr/bin:/bin";
  char* envp[] = {env_lpt1.data(), env_path.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execve(args[0], args.data(), envp);
    _exit(127);
  }
  for (const double end = tests::NowMs() + kWaitMs; !FileExists(ready) && tests::NowMs() < end;) {
    usleep(2000);
  }
  ASSERT_TRUE(FileExists(ready));
  const pid_t command = static_cast<pid_t>(std::stol(ReadFile(ready)));
  kill(pid, SIGTERM);
  const tests::Ending ending = tests::WaitForExit(pid, kWaitMs);
  EXPECT_FALSE(ending.exited);
  EXPECT_EQ(ending.signal, SIGTERM);
  // A command still there is let go, so that it takes the end of input
  // and shows it; one that was killed has no reader of the FIFO left.
  const int let_go = open(go.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (let_go >= 0) close(let_go);
  EXPECT_LT(let_go, 0) << "the command outlived the program";
  // The shell waits for what it runs: once it is gone, a command that took
  // the end of input has made the file.
  ASSERT_TRUE(tests::WaitUntilGone(command));
  EXPECT_FALSE(FileExists(seen));
}

}  // namespace
}  // namespace e2e
