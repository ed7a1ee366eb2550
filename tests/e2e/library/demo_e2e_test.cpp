// The library's demo program in a pseudo-terminal, read back through
// libvterm: what a terminal shows, and the terminal it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>

#include "tests/support/ansi_colour.h"
#include "tests/support/clock.h"
#include "tests/support/keys.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/terminal_expect.h"
#include "tests/support/test_case.h"

namespace e2e {
namespace {

using namespace tests;
using tests::CaseName;

constexpr char kReady[] = "Press any key";

class Demo {
 public:
  using Env = std::map<std::string, std::string>;
  explicit Demo(Env env = {}, std::string term = "xterm-256color") {
    RunOptions options;
    options.env = std::move(env);
    options.term = std::move(term);
    started_ = pty.Start({TEXTUI_DEMO}, options);
  }
  bool Ready() { return started_ && pty.WaitForText(kReady, kWaitMs); }

  PtyTerminal pty;

 private:
  bool started_ = false;
};

// The terminal given back, after the program had used the alternate screen.
void ExpectAltScreenGivenBack(const PtyTerminal& pty) {
  EXPECT_TRUE(pty.ModeEverSet(1049));
  ExpectTerminalGivenBack(pty);
}

TEST(DemoE2e, ShowsBoxesInEveryStyleAndTheTitle) {
  Demo demo;
  ASSERT_TRUE(demo.Ready()) << demo.pty.ScreenText();
  const PtyTerminal& t = demo.pty;
  EXPECT_NE(t.RowText(0).find("textui demo: boxes, colours, code page 437"), std::string::npos);
  Cell title = t.CellAt(0, 40);
  EXPECT_EQ(title.fg, Ansi(15));
  EXPECT_EQ(title.bg, Ansi(1));

  // Top-left, top line, top-right, side, bottom-right of each box (row 3).
  struct Box {
    int col;
    const char *tl, *h, *tr, *v, *br;
  } boxes[] = {{1, " ", " ", " ", " ", " "},  {14, "┌", "─", "┐", "│", "┘"},
               {27, "╔", "═", "╗", "║", "╝"}, {40, "╓", "─", "╖", "║", "╜"},
               {53, "╒", "═", "╕", "│", "╛"}, {66, "▒", "▒", "▒", "▒", "▒"}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.col);
    EXPECT_EQ(t.CellAt(2, b.col).glyph, b.tl);
    EXPECT_EQ(t.CellAt(2, b.col + 5).glyph, b.h);
    EXPECT_EQ(t.CellAt(2, b.col + 10).glyph, b.tr);
    EXPECT_EQ(t.CellAt(4, b.col).glyph, b.v);
    EXPECT_EQ(t.CellAt(5, b.col + 10).glyph, b.br);
    EXPECT_EQ(t.CellAt(2, b.col).bg, Ansi(1));
    if (b.col != 1) {
      EXPECT_EQ(t.CellAt(2, b.col).fg, Ansi(14));
    }
  }
  EXPECT_EQ(t.RowText(3).substr(2, 7), "style 0");
  EXPECT_NE(t.RowText(3).find("style 177"), std::string::npos);
  EXPECT_FALSE(t.CursorVisible());
}

TEST(DemoE2e, ShowsAllCodePage437Glyphs) {
  Demo demo;
  ASSERT_TRUE(demo.Ready());
  const PtyTerminal& t = demo.pty;
  auto glyph = [&](int code) { return t.CellAt(8 + code / 16, 41 + 2 * (code % 16)).glyph; };
  const std::pair<int, const char*> known[] = {
      {0, " "},   {1, "☺"},   {3, "♥"},   {16, "►"},  {17, "◄"},  {24, "↑"},  {25, "↓"},
      {32, " "},  {65, "A"},  {126, "~"}, {127, "⌂"}, {128, "Ç"}, {176, "░"}, {179, "│"},
      {201, "╔"}, {219, "█"}, {224, "α"}, {227, "π"}, {251, "√"}, {254, "■"}, {255, " "}};
  for (const auto& [code, text] : known) EXPECT_EQ(glyph(code), text) << code;
  // Every other code shows a glyph of its own, and none is a control byte.
  std::set<std::string> seen;
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    std::string g = glyph(code);
    EXPECT_TRUE(seen.insert(g).second) << code << " repeats " << g;
    ASSERT_FALSE(g.empty());
    unsigned char first = static_cast<unsigned char>(g[0]);
    EXPECT_TRUE(first >= 0x20 && first != 0x7F) << code;
  }
  // No raw control byte reaches the terminal, only escape sequences and
  // line moves.
  for (char ch : t.Output()) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) {
      EXPECT_TRUE(b == 0x1B || b == '\r' || b == '\n' || b == '\b') << int{b};
    }
  }
}

struct ColourCase {
  const char* name;
  const char* blink;  // VPC_BLINK
};

class DemoColours : public testing::TestWithParam<ColourCase> {};

TEST_P(DemoColours, ShowsTheSixteenBySixteenColours) {
  bool blink = std::string(GetParam().blink) == "on";
  Demo demo(Demo::Env{{"VPC_BLINK", GetParam().blink}});
  ASSERT_TRUE(demo.Ready());
  const PtyTerminal& t = demo.pty;
  const char* hex = "0123456789ABCDEF";
  for (int back = 0; back < 16; ++back) {
    for (int fore = 0; fore < 16; ++fore) {
      SCOPED_TRACE(testing::Message() << "fore " << fore << " back " << back);
      Cell c = t.CellAt(8 + back, 2 + 2 * fore);
      int shown_back = blink ? back & 7 : back;
      EXPECT_EQ(c.bg, Ansi(shown_back));
      EXPECT_EQ(c.blink, blink && back >= 8);
      if (fore == shown_back) continue;  // invisible text: the glyph may be dropped
      EXPECT_EQ(c.glyph, std::string(1, hex[fore]));
      EXPECT_EQ(c.fg, Ansi(fore));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blink, DemoColours,
                         testing::Values(ColourCase{"blink_on", "on"},
                                         ColourCase{"blink_off", "off"}),
                         CaseName());

TEST(DemoE2e, MonochromeAdapterShowsMdaAttributes) {
  Demo demo(Demo::Env{{"VPC_ADAPTER", "mono"}});
  ASSERT_TRUE(demo.Ready());
  const PtyTerminal& t = demo.pty;
  auto pair = [&](int fore, int back) { return t.CellAt(8 + back, 2 + 2 * fore); };
  EXPECT_TRUE(pair(1, 0).underline);  // 01h: underline
  EXPECT_FALSE(pair(1, 0).bold);
  EXPECT_TRUE(pair(9, 0).underline);  // 09h: intense underline
  EXPECT_TRUE(pair(9, 0).bold);
  EXPECT_TRUE(pair(0, 7).reverse);  // 70h: reverse
  EXPECT_TRUE(pair(15, 0).bold);    // 0Fh: intense
  Cell plain = pair(7, 0);          // 07h: normal
  EXPECT_FALSE(plain.bold || plain.underline || plain.reverse);
  EXPECT_EQ(plain.glyph, "7");
  EXPECT_EQ(t.CellAt(2, 14).glyph, "┌");
  EXPECT_EQ(t.CellAt(8 + 13, 41 + 2 * 11).glyph, "█");  // 219
}

TEST(DemoE2e, NoColourTerminalGetsTheMonochromeAdapter) {
  Demo demo({}, "vt220");
  ASSERT_TRUE(demo.Ready()) << demo.pty.ScreenText();
  EXPECT_TRUE(demo.pty.CellAt(8, 2 + 2 * 1).underline);
}

TEST(DemoE2e, LinuxConsoleGetsEightColoursAndNoMouse) {
  Demo demo({}, "linux");
  ASSERT_TRUE(demo.Ready());
  // Bright foregrounds as bold, on the eight colours.
  Cell c = demo.pty.CellAt(8 + 1, 2 + 2 * 14);  // yellow on blue
  EXPECT_EQ(c.fg, Ansi(6));
  EXPECT_TRUE(c.bold);
  EXPECT_EQ(c.bg, Ansi(1));
  EXPECT_FALSE(demo.pty.ModeEverSet(1003));
}

TEST(DemoE2e, MouseReportingIsAskedForOnlyWhenWanted) {
  Demo with;
  ASSERT_TRUE(with.Ready());
  EXPECT_TRUE(with.pty.ModeSet(1003));
  EXPECT_TRUE(with.pty.ModeSet(1006));
  Demo without(Demo::Env{{"VPC_MOUSE", "off"}});
  ASSERT_TRUE(without.Ready());
  EXPECT_FALSE(without.pty.ModeEverSet(1000) || without.pty.ModeEverSet(1003) ||
               without.pty.ModeEverSet(1006));
}

TEST(DemoE2e, ALocaleThatIsNotUtf8GetsAsciiOnly) {
  Demo demo(Demo::Env{{"LANG", "C"}});
  ASSERT_TRUE(demo.Ready());
  for (char ch : demo.pty.Output()) ASSERT_GE(ch, 0) << "a byte above 127 was sent";
  EXPECT_NE(demo.pty.CellAt(2, 14).glyph, " ");  // the box corner has a look-alike
}

TEST(DemoE2e, AKeyEndsItCleanlyAndGivesTheTerminalBack) {
  Demo demo;
  ASSERT_TRUE(demo.Ready());
  demo.pty.Send("x");
  ASSERT_TRUE(demo.pty.WaitForEnd(kWaitMs));
  EXPECT_TRUE(demo.pty.End().exited);
  EXPECT_EQ(demo.pty.End().code, 0);
  ExpectAltScreenGivenBack(demo.pty);
}

struct SignalCase {
  const char* name;
  int sig;
  bool by_key;  // Ctrl-C typed, rather than a signal sent
};

class DemoSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(DemoSignals, GivesTheTerminalBack) {
  const SignalCase& c = GetParam();
  Demo demo;
  ASSERT_TRUE(demo.Ready());
  if (c.by_key) {
    demo.pty.Send(kCtrlC);
  } else {
    demo.pty.Kill(c.sig);
  }
  ASSERT_TRUE(demo.pty.WaitForEnd(kWaitMs));
  const Ending& end = demo.pty.End();
  if (c.sig == SIGINT) {
    // Ctrl-C is the PC's Ctrl-Break: "^C" after the screen is given back, 255.
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 255);
    size_t left = demo.pty.Output().rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    // The terminal's own output processing is back on: \n goes out as \r\n.
    EXPECT_EQ(demo.pty.Output().substr(left + 8), "^C\r\r\n");
  } else {
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, c.sig);
  }
  ExpectAltScreenGivenBack(demo.pty);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DemoSignals,
    testing::Values(SignalCase{"ctrl_c_typed", SIGINT, true}, SignalCase{"sigint", SIGINT, false},
                    SignalCase{"sigterm", SIGTERM, false}, SignalCase{"sighup", SIGHUP, false},
                    SignalCase{"sigquit", SIGQUIT, false}, SignalCase{"sigabrt", SIGABRT, false},
                    SignalCase{"sigsegv", SIGSEGV, false}, SignalCase{"sigusr1", SIGUSR1, false},
                    SignalCase{"sigalrm", SIGALRM, false}, SignalCase{"sigxcpu", SIGXCPU, false}),
    CaseName());

// The terminal answers the request sent at the start and Ctrl-C follows at
// once, the moment the screen comes up: the answer and the Ctrl-C fall
// anywhere against the program's wait and read, and each time the run ends
// with "^C" and 255 without another key.
TEST(DemoE2e, CtrlCAsTheTerminalAnswersEndsTheRun) {
  constexpr int kRuns = 30;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    Demo demo;
    // The harness answers within the read that brings the request.
    ASSERT_TRUE(demo.pty.WaitFor(
        [&] { return demo.pty.Output().find("\x1b[c") != std::string::npos; }, kWaitMs));
    demo.pty.Send(kCtrlC);
    ASSERT_TRUE(demo.pty.WaitForEnd(kWaitMs)) << demo.pty.ScreenText();
    EXPECT_TRUE(demo.pty.End().exited);
    EXPECT_EQ(demo.pty.End().code, 255);
    EXPECT_EQ(AfterLeaving(demo.pty), "^C\r\r\n");
  }
}

TEST(DemoE2e, StopGivesTheTerminalBackAndResumeRedraws) {
  Demo demo;
  ASSERT_TRUE(demo.Ready());
  size_t before = demo.pty.Output().size();
  demo.pty.Kill(SIGTSTP);
  // Its process group has no shell to stop it for, so it goes on at once;
  // either way the terminal is given back and then set up and redrawn.
  ASSERT_TRUE(demo.pty.WaitFor(
      [&] {
        std::string after = demo.pty.Output().substr(before);
        size_t off = after.find("\x1b[?1049l");
        return off != std::string::npos && after.find("\x1b[?1049h", off) != std::string::npos;
      },
      kWaitMs));
  demo.pty.Kill(SIGCONT);
  EXPECT_TRUE(demo.pty.WaitForText(kReady, kWaitMs)) << demo.pty.ScreenText();
  EXPECT_TRUE(demo.pty.AltScreen());
  demo.pty.Send("q");
  ASSERT_TRUE(demo.pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(demo.pty.End().code, 0);
}

TEST(DemoE2e, ResizeRedrawsEverything) {
  Demo demo;
  ASSERT_TRUE(demo.Ready());
  demo.pty.Resize(30, 100);
  demo.pty.Settle();
  EXPECT_TRUE(demo.pty.ScreenContains(kReady));
  EXPECT_EQ(demo.pty.CellAt(2, 14).glyph, "┌");
}

TEST(DemoE2e, ASettingItCannotUseIsRefusedBeforeAnythingIsSent) {
  struct Case {
    Demo::Env env;
    const char* said;
  };
  const Case cases[] = {
      {{{"VPC_ROWS", "42"}}, "textui_demo: VPC_ROWS=42 is not understood"},
      // Rows the adapter cannot show, given or chosen for a terminal without colour.
      {{{"VPC_ADAPTER", "cga"}, {"VPC_ROWS", "50"}},
       "textui_demo: VPC_ROWS=50 cannot be shown on a CGA adapter"},
      {{{"NO_COLOR", "1"}, {"VPC_ROWS", "43"}},
       "textui_demo: VPC_ROWS=43 cannot be shown on a monochrome adapter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Demo demo(c.env);
    ASSERT_TRUE(demo.pty.WaitForEnd(kWaitMs));
    EXPECT_EQ(demo.pty.End().code, 1);
    EXPECT_NE(demo.pty.Output().find(c.said), std::string::npos) << demo.pty.Output();
    EXPECT_EQ(demo.pty.Output().find('\x1b'), std::string::npos);
  }
}

TEST(DemoE2e, WithoutATerminalSaysSoAndSendsNothing) {
  DetachedRun run = RunDetached({TEXTUI_DEMO}, {}, kWaitMs);
  ASSERT_TRUE(run.ending.ended);
  EXPECT_TRUE(run.ending.exited);
  EXPECT_NE(run.ending.code, 0);
  EXPECT_NE(run.err.find("textui_demo: needs a terminal"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST(DemoE2e, DumbTerminalIsRefusedBeforeAnythingIsSent) {
  Demo demo({}, "dumb");
  ASSERT_TRUE(demo.pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(demo.pty.End().code, 1);
  EXPECT_NE(demo.pty.Output().find("needs a terminal (TERM=dumb"), std::string::npos);
  EXPECT_EQ(demo.pty.Output().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace e2e
