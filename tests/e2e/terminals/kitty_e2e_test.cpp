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
#include "tests/support/x_server.h"

namespace e2e {
namespace {

using tests::XServer;

const MenuProgram& kProgram = kPrograms[0];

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
    std::string missing;
    if (std::system("command -v kitty >/dev/null 2>&1") != 0) missing = "kitty";
    if (missing.empty()) XServer::Installed(missing);
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed: real kitty not tried";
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

  XServer x;
  std::string why;
  ASSERT_TRUE(x.Start(why)) << why;
  const std::string display = x.Environment().at("DISPLAY");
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
  kitty.Settle(300, kWaitMs);  // the first screen drawn in full
  x.Keys(window, c.keys);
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
