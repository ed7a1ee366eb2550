// p2200menu inside real multiplexers, tmux and GNU screen: each a private
// server (its own socket and configuration in a fresh directory, stopped at
// the end), its client in a pseudo-terminal read back through libvterm. In
// the window a small shell script runs the program, then says its exit code
// and what the terminal had left for the shell. One Esc ends the run, Ctrl-C
// and a printer fault end it with a report on a clean screen, and the shell
// goes on where it would after a normal run, also after the window grew.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

const MenuProgram& kProgram = kPrograms[0];

// Which multiplexer, and how a window of it is started and its server stopped.
enum class Kind { kTmux, kScreen };

struct Multiplexer {
  const char* name;
  Kind kind;
  const char* binary;
};

const Multiplexer kMultiplexers[] = {
    {"tmux", Kind::kTmux, "tmux"},
    {"screen", Kind::kScreen, "screen"},
};

bool OnPath(const std::string& binary) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string candidate = dirs.substr(from, to - from) + "/" + binary;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One window of a private multiplexer running the program through the script.
class Window {
 public:
  Window(const Multiplexer& m, const std::string& lpt1, int rows = 25, int cols = 80)
      : m_(m), lpt1_(lpt1.empty() ? dir_.Path() + "/lpt1.out" : lpt1) {
    const std::string script = dir_.Path() + "/run.sh";
    // The shell's view: the exit code, then every byte the terminal holds
    // for it (read until it has been quiet half a second). Ctrl-C reaches
    // the script too, as the one process group in the window: it lives on,
    // as an interactive shell would, while the program gets its default.
    WriteText(script, std::string("#!/bin/sh\ntrap : INT\n") + "LPT1='" + lpt1_ + "' '" +
                          kProgram.path +
                          "'\n"
                          "echo \"rc=$?\"\n"
                          "stty -icanon -echo min 0 time 5\n"
                          "left=$(od -An -tx1 | tr -d ' \\n')\n"
                          "echo \"left=[$left]\"\n"
                          "sleep 600\n");
    RunOptions options;
    options.rows = rows;
    options.cols = cols;
    options.env["SHELL"] = "/bin/sh";
    std::vector<std::string> argv;
    if (m.kind == Kind::kTmux) {
      WriteText(dir_.Path() + "/tmux.conf", "set -g status off\n");
      argv = {"tmux",        "-S", Socket(), "-f", dir_.Path() + "/tmux.conf",
              "new-session", "sh", script};
    } else {
      const std::string screens = dir_.Path() + "/screens";
      mkdir(screens.c_str(), 0700);
      WriteText(dir_.Path() + "/screenrc", "startup_message off\n");
      options.env["SCREENDIR"] = screens;
      options.env["SCREENRC"] = dir_.Path() + "/screenrc";
      options.env["SYSSCREENRC"] = "/dev/null";
      argv = {"screen", "-S", "printermenu-e2e", "-c", dir_.Path() + "/screenrc", "sh", script};
    }
    env_ = options.env;
    started_ = pty.Start(argv, options);
  }
  ~Window() { Stop(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Started() const { return started_; }
  // The list is drawn in full.
  bool Ready() {
    return started_ &&
           pty.WaitFor(
               [&] { return pty.ScreenContains(kProgram.title) && pty.ScreenContains("┘"); },
               kWaitMs);
  }
  // The script has said what was left for the shell.
  bool Ended() {
    return pty.WaitFor([&] { return pty.ScreenContains("left=["); }, 2 * kWaitMs);
  }
  // The screen row (from 0) whose text begins with `prefix`; -1 when none.
  int RowOf(const std::string& prefix) const {
    for (int row = 0; row < pty.Rows(); ++row) {
      if (pty.RowText(row).rfind(prefix, 0) == 0) return row;
    }
    return -1;
  }
  std::string Left() const {
    int row = RowOf("left=[");
    return row < 0 ? "(none)" : Row(row);
  }
  // A row's text without the blanks that end it.
  std::string Row(int row) const {
    std::string text = pty.RowText(row);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string Sent() const { return ReadFile(lpt1_); }

  PtyTerminal pty;

 private:
  std::string Socket() const { return dir_.Path() + "/tmux.sock"; }
  void Stop() {
    if (!started_) return;
    std::vector<std::string> argv =
        m_.kind == Kind::kTmux
            ? std::vector<std::string>{"tmux", "-S", Socket(), "kill-server"}
            : std::vector<std::string>{"screen", "-S", "printermenu-e2e", "-X", "quit"};
    RunDetached(argv, env_, kWaitMs);
  }

  Multiplexer m_;
  TempDir dir_;
  std::string lpt1_;
  std::map<std::string, std::string> env_;
  bool started_ = false;
};

class Multiplexers : public testing::TestWithParam<Multiplexer> {
 protected:
  void SetUp() override {
    if (!OnPath(GetParam().binary)) GTEST_SKIP() << GetParam().binary << " is not installed";
  }
};

TEST_P(Multiplexers, OneEscSendsWhatIsTaggedAndLeavesNothingForTheShell) {
  Window w(GetParam(), "");
  ASSERT_TRUE(w.Ready()) << w.pty.ScreenText();
  w.pty.Send(std::string(kDown) + kSpace);
  ASSERT_TRUE(w.pty.WaitFor([&] { return w.pty.ScreenContains("√"); }, kWaitMs))
      << w.pty.ScreenText();
  w.pty.Send(kEsc);
  ASSERT_TRUE(w.Ended()) << w.pty.ScreenText();
  EXPECT_EQ(w.RowOf("rc="), 0) << w.pty.ScreenText();
  EXPECT_EQ(w.Row(0), "rc=0");
  EXPECT_EQ(w.Left(), "left=[]");
  EXPECT_EQ(Hex(w.Sent()), Hex(EntryBytes(*kProgram.catalogue, 2)));
  EXPECT_FALSE(w.pty.ScreenContains("Form Feed")) << w.pty.ScreenText();
}

// Whether the kernel lets this program give input back to its terminal
// (TIOCSTI), tried on a terminal of its own in a session of its own: Linux
// refuses it where dev.tty.legacy_tiocsti is 0, unless CAP_SYS_ADMIN.
bool KernelTakesInputBack() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
  const std::string slave = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);  // the controlling terminal
    char c = 'x';
    _exit(fd >= 0 && ioctl(fd, TIOCSTI, &c) == 0 ? 0 : 1);
  }
  int status = 1;
  if (pid > 0) waitpid(pid, &status, 0);
  close(master);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Esc and a shell command typed at once: the multiplexer passes ESC on with
// the command's first letter, and the command must never act in the list
// (its Space would tag an entry and its Enter send it). It goes back to the
// shell where the kernel allows it, else it is dropped.
TEST_P(Multiplexers, EscThenACommandTypedAtOnceEndsTheListAndSendsNothing) {
  const std::string command = "echo given back\r";
  const std::string given = KernelTakesInputBack() ? "6563686f20676976656e206261636b0a" : "";
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Window w(GetParam(), "");
    ASSERT_TRUE(w.Ready()) << w.pty.ScreenText();
    w.pty.Send(std::string(kEsc) + command);
    ASSERT_TRUE(w.Ended()) << w.pty.ScreenText();
    EXPECT_GE(w.RowOf("rc=0"), 0) << w.pty.ScreenText();
    EXPECT_EQ(w.Left(), "left=[" + given + "]") << w.pty.ScreenText();
    EXPECT_EQ(Hex(w.Sent()), "");
  }
}

struct EarlyEnd {
  const char* name;
  const char* lpt1;  // empty: a file of the test's own
  std::string keys;
  const char* report;
  int code;
};

const EarlyEnd kEarlyEnds[] = {
    {"ctrl_c", "", std::string(kSpace) + kCtrlC, "^C", 255},
    {"printer_fault", "/dev/full", kEnter, "Runtime error 159 at 0001:4000.", 159},
};

TEST_P(Multiplexers, AnEarlyEndReportsOnACleanScreen) {
  for (const EarlyEnd& e : kEarlyEnds) {
    SCOPED_TRACE(e.name);
    Window w(GetParam(), e.lpt1);
    ASSERT_TRUE(w.Ready()) << w.pty.ScreenText();
    w.pty.Send(e.keys);
    ASSERT_TRUE(w.Ended()) << w.pty.ScreenText();
    EXPECT_EQ(w.Row(0), e.report) << w.pty.ScreenText();
    EXPECT_GE(w.RowOf("rc=" + std::to_string(e.code)), 1) << w.pty.ScreenText();
    EXPECT_EQ(w.Left(), "left=[]");
    if (*e.lpt1 == '\0') {
      EXPECT_EQ(w.Sent(), "");
    }
    EXPECT_FALSE(w.pty.ScreenContains("Form Feed")) << w.pty.ScreenText();
  }
}

// Started too small, then the window grows to 80x25: the shell goes on at
// the top, as after a normal run, with no blank rows pushed above it.
TEST_P(Multiplexers, AWindowGrownDuringTheRunLeavesTheShellWhereItWas) {
  Window w(GetParam(), "", 20, 60);
  ASSERT_TRUE(w.Started());
  ASSERT_TRUE(w.pty.WaitFor([&] { return w.pty.ScreenContains("terminal too small"); }, kWaitMs))
      << w.pty.ScreenText();
  w.pty.Resize(25, 80);
  ASSERT_TRUE(w.Ready()) << w.pty.ScreenText();
  ASSERT_TRUE(w.pty.WaitFor([&] { return !w.pty.ScreenContains("too small"); }, kWaitMs))
      << w.pty.ScreenText();
  w.pty.Send(kEsc);
  ASSERT_TRUE(w.Ended()) << w.pty.ScreenText();
  EXPECT_EQ(w.RowOf("rc="), 0) << w.pty.ScreenText();
  EXPECT_EQ(w.Left(), "left=[]");
}

INSTANTIATE_TEST_SUITE_P(Real, Multiplexers, testing::ValuesIn(kMultiplexers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
