// The Windows programs in wine's own console window, as a user meets them
// when a program is started from Explorer or from a console window: on a
// private X server, keys typed and the window resized through it. What the
// window shows is read by the console driver (tests/windows/console_driver)
// where a parent shares the console; the program's own console is seen by
// its title. Wine's windows go to the X server its prefix first met, so the
// group has an X server and a prefix of its own. Skipped, saying so, where
// Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/support/x_server.h"
#include "tests/windows/e2e/wine_paths.h"

namespace e2e {
namespace {

using namespace tests;

const MenuProgram& kP2200 = kPrograms[0];
// Wine's start-up, and its console window's, come before the first frame.
constexpr int kStartMs = 20000;

class ConsoleWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string missing;
    if (!XServer::Installed(missing)) {
      skipped_ = missing + " is not installed";
      return;
    }
    x_ = new XServer;
    prefix_ = new TempDir;
    if (!x_->Start(failed_)) return;
    const DetachedRun boot = RunDetached({"wineboot", "-i"}, Wine(), 6 * kStartMs);
    if (!boot.ending.exited || boot.ending.code != 0) failed_ = "wineboot failed: " + boot.err;
  }
  static void TearDownTestSuite() {
    if (prefix_ != nullptr) RunDetached({"wineserver", "-k"}, Wine(), kStartMs);
    delete prefix_;
    delete x_;
  }
  static std::map<std::string, std::string> Wine() {
    return {{"WINEPREFIX", prefix_->Path() + "/prefix"},
            {"WINEDEBUG", "-all"},
            {"DISPLAY", x_->Environment().at("DISPLAY")}};
  }
  void SetUp() override {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    ASSERT_TRUE(failed_.empty()) << failed_;
    screen_ = dir_.Path() + "/screen.txt";
  }

  // `argv` (Windows paths) in a console window of its own, as Explorer
  // starts a program; `start /wait` ends with its exit code.
  bool Start(const std::vector<std::string>& argv, std::map<std::string, std::string> env = {}) {
    RunOptions options;
    options.env = std::move(env);
    for (const auto& [name, value] : Wine()) options.env[name] = value;
    if (options.env.count("LPT1") == 0) options.env["LPT1"] = WindowsPath(dir_.Path() + "/out");
    std::vector<std::string> command = {Env("WINE"), "start", "/wait"};
    command.insert(command.end(), argv.begin(), argv.end());
    return start_.Start(command, options);
  }
  // The program in a console window of the driver's, which reads it.
  bool StartDriven(const std::vector<std::string>& driver_options,
                   std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv = {WindowsPath(Env("CONSOLE_DRIVER"))};
    argv.insert(argv.end(), driver_options.begin(), driver_options.end());
    argv.push_back(WindowsPath(screen_));
    argv.push_back(WindowsPath(kP2200.path));
    return Start(argv, std::move(env));
  }
  // What the driver's console window shows, with "exit N" once the program
  // has ended.
  std::string Screen() const { return ReadFile(screen_); }
  bool WaitForScreen(const std::string& text, int timeout_ms = kStartMs) {
    return start_.WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeout_ms);
  }
  // True once the window's size has stayed the same for half a second.
  bool WindowSettled(const std::string& window) {
    std::string before = x_->Geometry(window);
    return start_.WaitFor(
        [&] {
          usleep(500 * 1000);
          const std::string now = x_->Geometry(window);
          const bool same = !now.empty() && now == before;
          before = now;
          return same;
        },
        kStartMs);
  }
  std::string WaitForWindow(const std::string& name) {
    std::string window;
    start_.WaitFor([&] { return !(window = x_->FindWindow(name)).empty(); }, kStartMs);
    return window;
  }

  static inline XServer* x_ = nullptr;
  static inline TempDir* prefix_ = nullptr;
  static inline std::string skipped_, failed_;
  TempDir dir_;
  std::string screen_;
  PtyTerminal start_;  // wine's start, waiting for the program
};

TEST_F(ConsoleWindow, CtrlCWorksFromAParentThatTurnedItOff) {
  ASSERT_TRUE(StartDriven({"--ctrl-c-off"}));
  ASSERT_TRUE(WaitForScreen(kP2200.title)) << Screen() << start_.Output();
  const std::string window = WaitForWindow("console_driver");
  ASSERT_FALSE(window.empty());
  x_->Keys(window, {"space", "ctrl+c"});
  ASSERT_TRUE(WaitForScreen("exit ")) << Screen();
  EXPECT_NE(Screen().find("^C"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("exit 255"), std::string::npos) << Screen();
  ASSERT_TRUE(start_.WaitForEnd(kStartMs));
  EXPECT_EQ(start_.End().code, 255);
  EXPECT_EQ(ReadFile(dir_.Path() + "/out"), "");
}

// The console window as it was before the run is there again after it: no
// terminal sequence is written into it, nothing of it is cleared.
TEST_F(ConsoleWindow, WhatItShowedBeforeIsThereAfterAndNoSequence) {
  ASSERT_TRUE(StartDriven({}));
  ASSERT_TRUE(WaitForScreen(kP2200.title)) << Screen();
  x_->Keys(WaitForWindow("console_driver"), {"Escape"});
  ASSERT_TRUE(WaitForScreen("exit 0")) << Screen();
  EXPECT_NE(Screen().find("console_driver> "), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("1049"), std::string::npos) << Screen();
}

// The window made smaller says what it needs, as a terminal does; made
// larger again, the list is drawn whole.
TEST_F(ConsoleWindow, AResizedWindowSaysWhenItIsTooSmallAndIsDrawnAnew) {
  ASSERT_TRUE(StartDriven({}));
  ASSERT_TRUE(WaitForScreen(kP2200.title)) << Screen();
  const std::string window = WaitForWindow("console_driver");
  ASSERT_FALSE(window.empty());
  // Wine sizes the window to the program's buffer after it is up; a resize
  // made before that settles is undone by it, and no size event comes.
  ASSERT_TRUE(WindowSettled(window));
  x_->Resize(window, 400, 200);
  EXPECT_TRUE(WaitForScreen("80x25 needed: console window too small")) << Screen();
  x_->Resize(window, 900, 600);
  EXPECT_TRUE(start_.WaitFor(
      [&] {
        const std::string shown = Screen();
        return shown.find("too small") == std::string::npos &&
               shown.find(kP2200.title) != std::string::npos &&
               shown.find("\u2514") != std::string::npos;  // the frame's bottom left
      },
      kStartMs))
      << Screen();
  x_->Keys(window, {"Escape"});
  ASSERT_TRUE(WaitForScreen("exit 0")) << Screen();
}

// Started as Explorer starts it, the program's console window closes as it
// ends: a report is held there until a key is pressed, at a refusal before
// the list and at the end after it.
struct HoldCase {
  const char* name;
  std::map<std::string, std::string> env;
  std::vector<std::string> keys;  // typed in the list first
  int code;
};

class HeldReport : public ConsoleWindow, public testing::WithParamInterface<HoldCase> {};

const HoldCase kHoldCases[] = {
    {"bad_setting", {{"VPC_ROWS", "7"}}, {}, 1},
    {"missing_folder", {{"LPT1", "C:\\no\\such\\folder\\lpt1.prn"}}, {"space", "Return"}, 3},
};

TEST_P(HeldReport, InAConsoleOfItsOwnUntilAKey) {
  const HoldCase& c = GetParam();
  ASSERT_TRUE(Start({WindowsPath(kP2200.path)}, c.env)) << start_.Output();
  if (!c.keys.empty()) {
    const std::string list = WaitForWindow("p2200menu");
    ASSERT_FALSE(list.empty());
    x_->Keys(list, c.keys);
  }
  const std::string window = WaitForWindow("p2200menu: Press any key to close");
  ASSERT_FALSE(window.empty()) << start_.Output();
  EXPECT_TRUE(start_.Running());
  x_->Keys(window, {"space"});
  ASSERT_TRUE(start_.WaitForEnd(kStartMs));
  EXPECT_EQ(start_.End().code, c.code);
}

TEST_P(HeldReport, NeverInAConsoleThatAParentShares) {
  const HoldCase& c = GetParam();
  ASSERT_TRUE(StartDriven({}, c.env)) << start_.Output();
  if (!c.keys.empty()) {
    ASSERT_TRUE(WaitForScreen(kP2200.title)) << Screen();
    x_->Keys(WaitForWindow("console_driver"), c.keys);
  }
  // The driver waits for the program: a hold would never end.
  ASSERT_TRUE(WaitForScreen("exit ")) << Screen();
  EXPECT_NE(Screen().find("exit " + std::to_string(c.code)), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("p2200menu: "), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Press any key"), std::string::npos) << Screen();
}

INSTANTIATE_TEST_SUITE_P(Both, HeldReport, testing::ValuesIn(kHoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
