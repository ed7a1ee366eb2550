// p2200menu and kx1180menu as a user meets them: the real programs in a
// pseudo-terminal, the screen read back through libvterm, LPT1 a file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

TEST(ProgramsE2e, TheRunOfTheOverviewSendsItalicsAndDoubleWide) {
  MenuRun run(kPrograms[0]);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(Times(24, kDown) + kSpace + Times(4, kDown));
  ExpectScreen(run.pty, "p2200_overview_screen.txt", Display::kColour);
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(Hex(run.Sent()), "1B 34 1B 57 01");
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectCleared(run.pty);
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(AfterLeaving(run.pty), "");  // no message
}

// A run from the first page to the end: the keys, and the entries sent.
struct RunEnding {
  const char* name;
  std::string keys;  // for N entries
  std::vector<int> (*sent)(int n);
};

std::string TagEveryEntry(int n) { return Times(n, std::string(kSpace) + kDown) + kEsc; }
std::vector<int> Entries(std::vector<int> v) { return v; }

const RunEnding kEndings[] = {
    {"esc_at_once", kEsc, [](int) { return Entries({}); }},
    {"enter_at_once", kEnter, [](int) { return Entries({1}); }},
    // 10 is tagged and untagged; 30 is tagged before 27 but sent after it.
    {"tags_then_esc",
     Times(2, kDown) + kSpace + Times(5, kDown) + kSpace + Times(2, kDown) + kSpace + kSpace +
         Times(20, kDown) + kSpace + Times(3, kUp) + kSpace + kEsc,
     [](int) {
       return Entries({3, 8, 27, 30});
     }},
    {"all_tagged", "",
     [](int n) {
       std::vector<int> all;
       for (int i = 1; i <= n; ++i) all.push_back(i);
       return all;
     }},
};

class ProgramEndings : public testing::TestWithParam<std::tuple<MenuProgram, RunEnding>> {};

TEST_P(ProgramEndings, SendExactlyTheTaggedEntriesInListOrder) {
  const auto& [program, ending] = GetParam();
  const int n = program.catalogue->Count;
  MenuRun run(program);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  std::string keys = ending.keys.empty() ? TagEveryEntry(n) : ending.keys;
  ASSERT_TRUE(run.Finish(keys)) << run.pty.ScreenText();
  std::string expected;
  for (int i : ending.sent(n)) expected += EntryBytes(*program.catalogue, i);
  EXPECT_EQ(Hex(run.Sent()), Hex(expected));
  EXPECT_EQ(FileExists(run.Lpt1()), !expected.empty());  // made only when sent to
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectCleared(run.pty);
  ExpectTerminalGivenBack(run.pty);
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramEndings,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kEndings)),
                         CaseName());

TEST(ProgramsE2e, EveryEntryHasBytesToSend) {
  // The catalogues the expectations above are built from are not empty.
  for (const MenuProgram& p : kPrograms) {
    EXPECT_EQ(p.catalogue->Count, std::string(p.name) == "p2200menu" ? 45 : 42);
    for (int i = 1; i <= p.catalogue->Count; ++i) {
      EXPECT_FALSE(EntryBytes(*p.catalogue, i).empty()) << p.name << " " << i;
    }
  }
}

// VPC_TRACE: every read from the terminal, with its time, and what it
// became; nothing of what was drawn or sent to the printer; the owner's alone.
TEST(ProgramsE2e, TraceRecordsWhatTheTerminalSentAndWhatItBecame) {
  TempDir dir;
  const std::string trace = dir.Path() + "/input.trace";
  MenuRun run(kPrograms[0], {{"VPC_TRACE", trace}});
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  run.pty.Send(kDown);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 2));
  run.pty.Send(SgrMouse(31, 40, 10, true));
  run.pty.Send(SgrMouse(31, 40, 11, true));
  ASSERT_TRUE(run.WaitForBarRow(kTop + 3));
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(run.Sent()), Hex(EntryBytes(*kPrograms[0].catalogue, 3)));

  struct stat st;
  ASSERT_EQ(stat(trace.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = ReadFile(trace);
  EXPECT_EQ(text.rfind("# p2200menu input trace, TERM=", 0), 0u) << text;
  // (The terminal's answers come in the reads too, with a line of their own.)
  const char* const kLines[] = {"\\033[B\"\n",      "\nkey Down\n",
                                "\\033[<31;41;12M", "\nmouse motion 40,11\n",
                                "\nkey Enter\n",    "\nanswer attributes\n"};
  for (const char* line : kLines) EXPECT_NE(text.find(line), std::string::npos) << line << text;
  std::istringstream lines(text);
  int64_t last_ms = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line[0] == '@') {
      int64_t ms = std::stoll(line.substr(1));
      EXPECT_GE(ms, last_ms) << line;
      last_ms = ms;
      continue;
    }
    EXPECT_TRUE(line[0] == '#' || line.rfind("key ", 0) == 0 || line.rfind("mouse ", 0) == 0 ||
                line.rfind("answer ", 0) == 0)
        << "not an input line: " << line;
  }
}

// A trace the user names that could write elsewhere is refused before the
// terminal is taken: a plain line, exit 1, the link's target untouched.
TEST(ProgramsE2e, TraceRefusesASymbolicLink) {
  TempDir dir;
  const std::string target = dir.Path() + "/target", link = dir.Path() + "/link";
  { std::ofstream(target) << "keep"; }
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  MenuRun run(kPrograms[0], {{"VPC_TRACE", link}});
  ASSERT_TRUE(run.pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(run.pty.End().code, 1);
  EXPECT_NE(run.pty.Output().find("p2200menu: VPC_TRACE=" + link +
                                  ": cannot record a trace there: it is a symbolic link"),
            std::string::npos)
      << run.pty.Output();
  EXPECT_FALSE(run.pty.ModeEverSet(1049)) << "the screen was taken";
  EXPECT_EQ(ReadFile(target), "keep");
  EXPECT_FALSE(FileExists(dir.Path() + "/lpt1.out"));
}

class ProgramScreens : public testing::TestWithParam<MenuProgram> {};

TEST_P(ProgramScreens, FirstScreenOnAColourAdapter) {
  MenuRun run(GetParam());
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ExpectScreen(run.pty, GetParam().first_screen, Display::kColour);
  // The three colour pairs, as the terminal shows them.
  const int left = GetParam().left - 1;
  Cell frame = run.pty.CellAt(kTop - 1, left), bar = run.pty.CellAt(kTop, left + 4),
       item = run.pty.CellAt(kTop + 1, left + 4);
  EXPECT_EQ(std::make_pair(frame.fg, frame.bg), std::make_pair(Ansi(7), Ansi(1)));
  EXPECT_EQ(std::make_pair(item.fg, item.bg), std::make_pair(Ansi(7), Ansi(1)));
  EXPECT_EQ(std::make_pair(bar.fg, bar.bg), std::make_pair(Ansi(15), Ansi(4)));
  EXPECT_FALSE(run.pty.CursorVisible());
}

TEST_P(ProgramScreens, FirstScreenOnAMonochromeAdapter) {
  MenuRun run(GetParam(), {{"VPC_ADAPTER", "mono"}});
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ExpectScreen(run.pty, GetParam().first_screen, Display::kMono);
  const int left = GetParam().left - 1;
  Cell frame = run.pty.CellAt(kTop - 1, left), bar = run.pty.CellAt(kTop, left + 4),
       item = run.pty.CellAt(kTop + 1, left + 4);
  EXPECT_TRUE(frame.bold && bar.bold);  // white
  EXPECT_FALSE(item.bold);              // grey
  for (const Cell& c : {frame, bar, item})
    EXPECT_EQ(std::make_pair(c.fg, c.bg), std::make_pair(-1, -1));
}

TEST_P(ProgramScreens, FrameAndCentredTitle) {
  const MenuProgram& p = GetParam();
  MenuRun run(p);
  ASSERT_TRUE(run.Ready());
  const PtyTerminal& t = run.pty;
  auto at = [&](int row, int col) { return t.CellAt(row - 1, col - 1).glyph; };
  EXPECT_EQ(at(kTop, p.left), "┌");
  EXPECT_EQ(at(kTop, p.right), "┐");
  EXPECT_EQ(at(kBottom, p.left), "└");
  EXPECT_EQ(at(kBottom, p.right), "┘");
  EXPECT_EQ(at(kTop, p.left - 1), " ");
  EXPECT_EQ(at(kTop, p.right + 1), " ");
  EXPECT_EQ(at(kBottom + 1, p.left), " ");
  for (int row = kTop + 1; row < kBottom; ++row) {
    EXPECT_EQ(at(row, p.left), "│") << row;
    if (row < kBottom - 1) {
      EXPECT_EQ(at(row, p.right), "│") << row;
    }
  }
  // Items from column Left + 4, the first one highlighted.
  EXPECT_EQ(CellsText(t, kTop + 1, p.left + 3, 10), " Form Feed");
  // The title: from column (80 - length) div 2, within one column of the
  // middle of the top line.
  const int len = static_cast<int>(std::string(p.title).size());
  const int start = (80 - len) / 2;
  std::string top = t.RowText(kTop - 1);
  size_t found = top.find(p.title);
  ASSERT_NE(found, std::string::npos) << top;
  EXPECT_EQ(SplitUtf8(top.substr(0, found)).size() + 1, static_cast<size_t>(start));
  const int before = start - p.left - 1, after = p.right - (start + len);
  EXPECT_LE(std::abs(before - after), 1) << before << " " << after;
  for (int col = p.left + 1; col < start; ++col) EXPECT_EQ(at(kTop, col), "─") << col;
  for (int col = start + len; col < p.right; ++col) EXPECT_EQ(at(kTop, col), "─") << col;
}

TEST_P(ProgramScreens, ScrollArrowsOnTheFirstAndTheLastPage) {
  const MenuProgram& p = GetParam();
  MenuRun run(p);
  ASSERT_TRUE(run.Ready());
  auto at = [&](int row) { return run.pty.CellAt(row - 1, p.right - 1); };
  EXPECT_EQ(at(kBottom - 1).glyph, "↓");
  EXPECT_EQ(at(kTop + 1).glyph, "│");
  EXPECT_EQ(at(kBottom - 1).bg, Ansi(1));  // in the frame's colours
  EXPECT_EQ(at(kBottom - 1).fg, Ansi(7));

  run.pty.Send(kEnd);
  ASSERT_TRUE(run.WaitForBarRow(kBottom - 1)) << run.pty.ScreenText();
  run.pty.Settle(50);
  EXPECT_EQ(at(kTop + 1).glyph, "↑");
  EXPECT_EQ(at(kBottom - 1).glyph, "│");
  const int n = p.catalogue->Count;
  ShortText<40> last = EntryLabel(*p.catalogue, static_cast<uint8_t>(n));
  EXPECT_EQ(CellsText(run.pty, kBottom - 1, p.left + 4, last.Length()),
            std::string(reinterpret_cast<const char*>(last.chars), last.Length()));
}

TEST_P(ProgramScreens, TagMarkAtLeftPlusTwo) {
  const MenuProgram& p = GetParam();
  MenuRun run(p);
  ASSERT_TRUE(run.Ready());
  auto mark = [&](int row) { return run.pty.CellAt(row - 1, p.left + 1); };
  EXPECT_EQ(mark(kTop + 1).glyph, " ");
  run.pty.Send(kSpace);
  ASSERT_TRUE(run.pty.WaitFor([&] { return mark(kTop + 1).glyph == "√"; }, kWaitMs));
  EXPECT_EQ(mark(kTop + 1).bg, Ansi(4));  // on the bar
  run.pty.Send(kDown);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 2));
  EXPECT_EQ(mark(kTop + 1).glyph, "√");  // kept in the ordinary row
  EXPECT_EQ(mark(kTop + 1).bg, Ansi(1));
  EXPECT_EQ(mark(kTop + 2).glyph, " ");
  run.pty.Send(kUp + std::string(kSpace));  // a second Space takes the tag away
  ASSERT_TRUE(run.pty.WaitFor([&] { return mark(kTop + 1).glyph == " "; }, kWaitMs));
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.Sent(), "");
}

TEST_P(ProgramScreens, MouseMovesTheBarAndTheRightButtonEndsTheList) {
  const MenuProgram& p = GetParam();
  MenuRun run(p);
  ASSERT_TRUE(run.Ready());
  const int col = 40;
  auto move_to = [&](int row) { run.pty.Send(SgrMouse(35, col, row, true)); };  // motion, no button
  move_to(10);  // where the pointer is; nothing moves yet
  move_to(11);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 2)) << run.pty.ScreenText();
  // Tags item 2. The key reader centres the pointer again for every key, so
  // a move that came along with the key is not looked for.
  run.pty.Send(kSpace);
  ASSERT_TRUE(
      run.pty.WaitFor([&] { return run.pty.CellAt(kTop + 1, p.left + 1).glyph == "√"; }, kWaitMs));
  move_to(12);  // one row, one entry, either way
  ASSERT_TRUE(run.WaitForBarRow(kTop + 3)) << run.pty.ScreenText();
  move_to(11);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 2));
  move_to(10);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 1));
  move_to(9);  // no wrap at the top
  run.pty.Settle(100);
  EXPECT_EQ(run.BarRow(), kTop + 1);
  move_to(12);  // a jump of three rows: three entries
  ASSERT_TRUE(run.WaitForBarRow(kTop + 4)) << run.pty.ScreenText();
  move_to(10);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 2));
  // The right button ends the list as Esc does: item 3 is not tagged by it.
  move_to(11);
  ASSERT_TRUE(run.WaitForBarRow(kTop + 3));
  ASSERT_TRUE(run.Finish(SgrMouse(2, col, 13, true) + SgrMouse(2, col, 13, false)));
  EXPECT_EQ(Hex(run.Sent()), Hex(EntryBytes(*p.catalogue, 2)));
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectCleared(run.pty);
  ExpectTerminalGivenBack(run.pty);
}

TEST_P(ProgramScreens, LinuxConsole) {
  const MenuProgram& p = GetParam();
  RunOptions options;
  options.term = "linux";
  MenuRun run(p, {}, options);
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  // Eight colours: the bar's white is grey made bold.
  ExpectScreen(run.pty, p.first_screen, Display::kEightColours);
  run.pty.Send(std::string("\x1b[4~"));  // End as the console sends it
  ASSERT_TRUE(run.WaitForBarRow(kBottom - 1)) << run.pty.ScreenText();
  run.pty.Send(std::string("\x1b[1~"));  // Home
  ASSERT_TRUE(run.WaitForBarRow(kTop + 1));
  ASSERT_TRUE(run.Finish(Times(3, kDown) + kSpace + "\x1b[6~" + kEnter));  // PgDn to 24
  EXPECT_EQ(Hex(run.Sent()), Hex(EntryBytes(*p.catalogue, 4) + EntryBytes(*p.catalogue, 24)));
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectCleared(run.pty);
  ExpectTerminalGivenBack(run.pty);
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramScreens, testing::ValuesIn(kPrograms), CaseName());

// tmux with its own server, a detached 80x25 session, keys by send-keys
// and the screen by capture-pane.
class Tmux {
 public:
  explicit Tmux(const std::string& dir) : dir_(dir) {
    static int count = 0;
    socket_ = "menu-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    std::ofstream conf(dir + "/tmux.conf");
    conf << "set -g default-terminal screen-256color\n"
            "set -g status off\n";
  }
  ~Tmux() { Run("kill-server"); }

  static bool Available() { return system("tmux -V >/dev/null 2>&1") == 0; }

  // Output of one tmux command.
  std::string Run(const std::string& args) {
    std::string cmd =
        "LANG=C.UTF-8 tmux -L " + socket_ + " -f " + dir_ + "/tmux.conf " + args + " 2>/dev/null";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
      pclose(f);
    }
    return out;
  }
  std::string Screen() { return Run("capture-pane -p -t menu"); }
  bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < kWaitMs / 20; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

 private:
  std::string dir_, socket_;
};

TEST_P(ProgramScreens, InTmux) {
  if (!Tmux::Available()) GTEST_SKIP() << "no tmux";
  const MenuProgram& p = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/lpt1.out";
  Tmux tmux(dir.Path());
  const std::string status = dir.Path() + "/status";
  tmux.Run("new-session -d -s menu -x 80 -y 25 'echo $TERM >" + dir.Path() + "/term; LPT1=" + lpt1 +
           " LANG=C.UTF-8 " + p.path + "; echo $? >" + status + ".new; mv " + status + ".new " +
           status + "'");
  auto row = [&](int r) {
    std::istringstream lines(tmux.Screen());
    std::string line;
    for (int i = 0; i < r && std::getline(lines, line);) ++i;
    return line;
  };
  ASSERT_TRUE(tmux.WaitFor([&] { return row(kBottom).find("┘") != std::string::npos; }))
      << tmux.Screen();
  EXPECT_EQ(tmux.Run("display -p -t menu '#{pane_width}x#{pane_height}'"), "80x25\n");
  EXPECT_NE(row(kTop).find(p.title), std::string::npos) << tmux.Screen();
  EXPECT_EQ(SplitUtf8(row(kTop)).at(p.left - 1), "┌");
  EXPECT_EQ(SplitUtf8(row(kTop)).at(p.right - 1), "┐");
  EXPECT_EQ(SplitUtf8(row(kBottom - 1)).at(p.right - 1), "↓");
  // The bar keeps its colours through tmux (41m: red background).
  std::string coloured = tmux.Run("capture-pane -p -e -t menu");
  EXPECT_NE(coloured.find("41m"), std::string::npos);
  tmux.Run("send-keys -t menu Down Down Space End");
  ASSERT_TRUE(tmux.WaitFor([&] { return row(kTop + 1).find("↑") != std::string::npos; }))
      << tmux.Screen();
  tmux.Run("send-keys -t menu Space Escape");
  // The exit code through a file: tmux does not always know a dead pane's.
  ASSERT_TRUE(tmux.WaitFor([&] { return FileExists(status); })) << tmux.Screen();
  EXPECT_EQ(ReadFile(status), "0\n");
  EXPECT_EQ(ReadFile(dir.Path() + "/term"), "screen-256color\n");
  const int n = p.catalogue->Count;
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(EntryBytes(*p.catalogue, 3) + EntryBytes(*p.catalogue, n)));
}

}  // namespace
}  // namespace e2e
