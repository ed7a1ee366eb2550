// p2200menu in real kitty, on a private X server (Xvfb, software GL), keys
// typed through the X server (xdotool): kitty speaks the keyboard protocol,
// so the program pushes it, Esc and Ctrl-C reach it as key reports, and it
// is popped at the end (kitty's --dump-commands shows what it was told).
// A small shell script in kitty's window runs the program and writes its
// exit code and what the terminal had left for the shell. Skipped, saying
// so, where kitty, Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

const MenuProgram& kProgram = kPrograms[0];

bool OnPath(const std::string& binary) {
  return std::system(("command -v " + binary + " >/dev/null 2>&1").c_str()) == 0;
}

// The line of digits Xvfb -displayfd writes, once it is complete.
std::string DisplayNumber(const std::string& out) {
  size_t from = 0;
  for (size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = out.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
  }
  return "";
}

struct KittyCase {
  const char* name;
  std::vector<std::string> keys;  // xdotool key names, typed one after another
  int code;
  int entry;  // the entry sent, 0 none
};

const KittyCase kCases[] = {
    {"esc", {"Down", "space", "Escape"}, 0, 2},
    {"ctrl_c", {"space", "ctrl+c"}, 255, 0},
};

class Kitty : public testing::TestWithParam<KittyCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"kitty", "Xvfb", "xdotool"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed: real kitty not tried";
    }
  }
};

TEST_P(Kitty, KeysComeAsKeyReportsAndTheProtocolIsPopped) {
  const KittyCase& c = GetParam();
  TempDir dir;
  const std::string& d = dir.Path();
  // Ctrl-C reaches the script's process group too: it lives on, as an
  // interactive shell would.
  std::ofstream(d + "/run.sh") << "#!/bin/sh\ntrap : INT\n"
                               << "LPT1='" << d << "/lpt1.out' '" << kProgram.path << "'\n"
                               << "echo $? > '" << d << "/rc.tmp'\n"
                               << "stty -icanon -echo min 0 time 5\n"
                               << "od -An -tx1 > '" << d << "/left'\n"
                               << "mv '" << d << "/rc.tmp' '" << d << "/rc'\n"
                               << "sleep 600\n";

  // The X server picks a free display and says which. It must not reset
  // when its last client leaves: a reset drops every connection still being
  // set up, and xdotool's come and go while kitty connects.
  PtyTerminal xvfb;
  ASSERT_TRUE(xvfb.Start(
      {"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}));
  // Its own messages (a display already taken) come on the same terminal.
  std::string number;
  ASSERT_TRUE(
      xvfb.WaitFor([&] { return !(number = DisplayNumber(xvfb.Output())).empty(); }, 2 * kWaitMs))
      << xvfb.Output();
  const std::string display = ":" + number;
  const std::map<std::string, std::string> env = {
      {"DISPLAY", display},  {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"XDG_CONFIG_HOME", d},
      {"XDG_CACHE_HOME", d}, {"XDG_RUNTIME_DIR", d},         {"HOME", d}};

  // kitty draws with Mesa's software renderer: on a loaded machine its
  // first window takes far longer than a terminal's first screen.
  constexpr int kKittyStartMs = 12 * kWaitMs;
  PtyTerminal kitty;
  RunOptions options;
  options.env = env;
  ASSERT_TRUE(
      kitty.Start({"kitty", "--config", "NONE", "--dump-commands", "sh", d + "/run.sh"}, options));
  // Its window is up, and the list drawn in it: the protocol pushed.
  std::string window;
  ASSERT_TRUE(kitty.WaitFor(
      [&] {
        window = RunDetached({"xdotool", "search", "--class", "kitty"}, env, kWaitMs).out;
        return !window.empty() &&
               kitty.Output().find("screen_push_key_encoding_flags 1") != std::string::npos;
      },
      kKittyStartMs))
      << kitty.Output();
  window = window.substr(0, window.find('\n'));
  RunDetached({"xdotool", "windowfocus", "--sync", window}, env, kWaitMs);
  kitty.Settle(300, kWaitMs);  // the first screen drawn in full
  for (const std::string& key : c.keys) {
    RunDetached({"xdotool", "key", "--delay", "50", key}, env, kWaitMs);
  }
  ASSERT_TRUE(kitty.WaitFor([&] { return FileExists(d + "/rc"); }, kKittyStartMs))
      << kitty.Output();
  EXPECT_EQ(ReadFile(d + "/rc"), std::to_string(c.code) + "\n");
  EXPECT_EQ(ReadFile(d + "/left"), "");  // nothing for the shell
  EXPECT_EQ(Hex(ReadFile(d + "/lpt1.out")),
            c.entry ? Hex(EntryBytes(*kProgram.catalogue, c.entry)) : "");
  const std::string& told = kitty.Output();
  const size_t push = told.find("screen_push_key_encoding_flags 1");
  const size_t pop = told.find("screen_pop_key_encoding_flags 1", push);
  EXPECT_NE(pop, std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(Real, Kitty, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
