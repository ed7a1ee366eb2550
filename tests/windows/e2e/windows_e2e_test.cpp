// p2200menu.exe and kx1180menu.exe under wine in a pseudo-terminal: the
// screen cell for cell as the POSIX programs and real DOS show it (the same
// fixtures), the keys, Ctrl-C, the exit codes, and every entry's bytes to a
// file, to \\.\LPT1, to a CUPS-backed printer queue, to socket:// and to a
// command. Wine runs in the test run's own prefix (WINEPREFIX), which the
// Windows build's fixture makes and removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/support/print_servers.h"
#include "tests/windows/e2e/wine_paths.h"

namespace e2e {
namespace {

using namespace tests;

const MenuProgram& kP2200 = kPrograms[0];
// A job reaches the queue's device a while after the program ends.
constexpr int kArrivalMs = 15000;
// Wine's own start-up comes before the first frame.
constexpr int kStartMs = 20000;

std::string EveryEntry(const CommandCatalogue& c) {
  std::string bytes;
  for (int i = 1; i <= c.Count; ++i) bytes += EntryBytes(c, i);
  return bytes;
}
std::string TagEveryEntry(int n) { return Times(n, std::string(kSpace) + kDown) + kEnter; }

// The console's default colours are the terminal's: wine's console host
// writes foreground 7 and background 0 as the terminal's defaults.
Cell AsConsoleColours(Cell c) {
  if (c.fg == -1) c.fg = Ansi(7);
  if (c.bg == -1) c.bg = Ansi(0);
  return c;
}

int Mismatches(const PtyTerminal& t, const Fixture& f, std::string* report = nullptr) {
  int bad = 0;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const Cell c = AsConsoleColours(t.CellAt(row, col));
      std::string why;
      if (c.glyph != f.glyphs[row][col]) why = "glyph '" + c.glyph + "' ";
      std::string colour;
      if (!CellShows(c, f.colour.at(f.letters[row][col]), Display::kColour, colour)) why += colour;
      if (why.empty()) continue;
      if (report != nullptr && bad < 8) {
        *report += "row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + ": " +
                   why + "\n";
      }
      ++bad;
    }
  }
  return bad;
}

// One Windows program under wine in an 80x25 pseudo-terminal.
class WineRun {
 public:
  WineRun(const MenuProgram& program, const std::string& lpt1,
          std::map<std::string, std::string> env = {}, bool set_lpt1 = true,
          RunOptions options = {})
      : program_(program) {
    options.env = std::move(env);
    options.env["WINEPREFIX"] = Env("WINEPREFIX");
    options.env["WINEDEBUG"] = "-all";
    if (set_lpt1) options.env["LPT1"] = lpt1;
    std::vector<std::string> argv = {Env("WINE"), program.path};
    if (program.file != nullptr) argv.push_back(program.file);
    started_ = pty.Start(argv, options);
  }
  bool Ready() {
    return started_ && pty.WaitFor(
                           [&] {
                             return pty.CellAt(kBottom - 1, program_.right - 1).glyph == "┘" &&
                                    pty.RowText(kTop - 1).find(program_.title) != std::string::npos;
                           },
                           kStartMs);
  }
  bool Finish(const std::string& keys) {
    pty.Send(keys);
    return pty.WaitForEnd(kStartMs);
  }
  int BarRow() const {
    for (int row = kTop + 1; row < kBottom; ++row) {
      if (pty.CellAt(row - 1, program_.left).bg == Ansi(4)) return row;
    }
    return 0;
  }

  PtyTerminal pty;

 private:
  MenuProgram program_;
  bool started_ = false;
};

// What the program wrote after it gave the console back; wine's console
// host shows the cursor again around each thing written there, and first
// takes its cursor back to column 1, where the terminal's is.
std::string After(const WineRun& run) {
  std::string after = AfterLeaving(run.pty);
  for (const std::string shown : {"\x1b[?25h", "\x1b[?25l"}) {
    for (size_t at; (at = after.find(shown)) != std::string::npos;) after.erase(at, shown.size());
  }
  if (after.rfind("\r", 0) == 0 && after.rfind("\r\n", 0) != 0) after.erase(0, 1);
  return after;
}

class Screens : public testing::TestWithParam<MenuProgram> {};

TEST_P(Screens, FirstScreenCellForCellAsOnEveryPc) {
  TempDir dir;
  WineRun run(GetParam(), WindowsPath(dir.Path() + "/printer.out"));
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  Fixture f;
  ASSERT_TRUE(LoadFixture(GetParam().first_screen, f));
  run.pty.WaitFor([&] { return Mismatches(run.pty, f) == 0; }, kWaitMs);
  std::string report;
  EXPECT_EQ(Mismatches(run.pty, f, &report), 0) << report << run.pty.ScreenText();
  // Wine's console host shows the cursor between the rows it writes; once
  // written, it is hidden.
  EXPECT_TRUE(run.pty.WaitFor([&] { return !run.pty.CursorVisible(); }, kWaitMs));
  // Esc: nothing tagged, nothing sent, the terminal as it was.
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 0);
  ExpectTerminalGivenBack(run.pty);
  EXPECT_EQ(After(run), "");
}

TEST_P(Screens, KeysMoveTheBarTagAndPage) {
  const MenuProgram& p = GetParam();
  TempDir dir;
  WineRun run(p, WindowsPath(dir.Path() + "/printer.out"));
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  EXPECT_EQ(run.BarRow(), kTop + 1);
  run.pty.Send(kDown);
  EXPECT_TRUE(run.pty.WaitFor([&] { return run.BarRow() == kTop + 2; }, kWaitMs));
  run.pty.Send(kSpace);  // tags, and moves on
  EXPECT_TRUE(
      run.pty.WaitFor([&] { return run.pty.CellAt(kTop + 1, p.left + 1).glyph == "√"; }, kWaitMs))
      << run.pty.ScreenText();
  run.pty.Send(kEnd);
  EXPECT_TRUE(run.pty.WaitFor([&] { return run.BarRow() == kBottom - 1; }, kWaitMs))
      << run.pty.ScreenText();
  run.pty.Send(kHome);
  EXPECT_TRUE(run.pty.WaitFor([&] { return run.BarRow() == kTop + 1; }, kWaitMs));
  run.pty.Send(kPgDn);
  EXPECT_TRUE(run.pty.WaitFor(
      [&] {
        return run.pty.CellAt(kTop, p.left + 1).glyph != "√" && run.BarRow() != 0 &&
               run.pty.RowText(kTop) != "";
      },
      kWaitMs));
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
}

TEST_P(Screens, CtrlCEndsWith255AndSendsNothing) {
  const MenuProgram& p = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/printer.out";
  WineRun run(p, WindowsPath(lpt1));
  ASSERT_TRUE(run.Ready());
  run.pty.Send(kSpace);  // tagged, but never sent
  ASSERT_TRUE(
      run.pty.WaitFor([&] { return run.pty.CellAt(kTop, p.left + 1).glyph == "√"; }, kWaitMs));
  ASSERT_TRUE(run.Finish(kCtrlC));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 255);
  EXPECT_NE(After(run).find("^C"), std::string::npos) << After(run);
  EXPECT_EQ(ReadFile(lpt1), "");
  ExpectTerminalGivenBack(run.pty);
}

// A file LPT1 names is made at the first entry sent: Esc with nothing
// tagged, or Ctrl-C, leaves none, as on POSIX.
TEST_P(Screens, NothingSentMakesNoFile) {
  const MenuProgram& p = GetParam();
  struct Case {
    const char* name;
    std::string keys;
    int code;
  };
  const Case cases[] = {
      {"Esc", kEsc, 0},
      {"Ctrl-C with an entry tagged", std::string(kSpace) + kCtrlC, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string lpt1 = dir.Path() + "/printer.out";
    WineRun run(p, WindowsPath(lpt1));
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(run.Finish(c.keys));
    EXPECT_EQ(run.pty.End().code, c.code) << After(run);
    EXPECT_FALSE(FileExists(lpt1));
  }
}

TEST_P(Screens, EveryEntryToAFileByteForByte) {
  const MenuProgram& p = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/printer.out";
  {
    std::ofstream old(lpt1);
    old << "what the file held";
  }
  WineRun run(p, WindowsPath(lpt1));
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(TagEveryEntry(p.catalogue->Count)));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(EveryEntry(*p.catalogue)));
  ExpectTerminalGivenBack(run.pty);
}

TEST_P(Screens, ARefusedWriteGivesTheRuntimeErrorLineAndItsNumber) {
  // /dev/full takes no byte: out of paper, on entry 1 (Form Feed).
  WineRun run(GetParam(), "Z:\\dev\\full");
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_TRUE(run.pty.End().exited);
  EXPECT_EQ(run.pty.End().code, 159);
  EXPECT_EQ(After(run).rfind("Runtime error 159 at 0001:4000.\r", 0), 0u) << After(run);
  ExpectTerminalGivenBack(run.pty);
}

TEST_P(Screens, AMissingFolderIsReportedAtTheFirstTaggedEntry) {
  WineRun run(GetParam(), "C:\\no\\such\\folder\\lpt1.prn");
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(std::string(kDown) + kDown + kSpace + kDown + kSpace + kEnter));
  EXPECT_EQ(run.pty.End().code, 3);
  EXPECT_EQ(After(run).rfind("Runtime error 003 at 0003:3C00.\r", 0), 0u) << After(run);
  // A Windows path as typed: its backslashes are no escapes.
  EXPECT_NE(After(run).find("LPT1 (C:\\no\\such\\folder\\lpt1.prn): "), std::string::npos)
      << After(run);
}

TEST_P(Screens, ASmallConsoleSaysSoAndStillWorks) {
  // Wine sizes the console from the terminal at the start; it reports no
  // later change of size.
  RunOptions small;
  small.rows = 24;
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/printer.out";
  WineRun run(GetParam(), WindowsPath(lpt1), {}, true, small);
  const std::string kMessage = "80x25 needed: terminal too small";
  ASSERT_TRUE(run.pty.WaitFor(
      [&] { return run.pty.RowText(23).find(kMessage) != std::string::npos; }, kStartMs))
      << run.pty.ScreenText();
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(std::string(kSpace) + kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(EntryBytes(*GetParam().catalogue, 1)));
}

INSTANTIATE_TEST_SUITE_P(Both, Screens, testing::ValuesIn(kPrograms), CaseName());

// printermenu.exe over what a printer's --list writes (Windows text, CR LF):
// the printer's own first screen, and every entry's bytes.
const std::string kPrintermenu = std::string(PROGRAM_DIR) + "/printermenu.exe";
std::map<std::string, std::string> kWineEnv() {
  return {{"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}};
}

class WinePrintermenu : public testing::TestWithParam<MenuProgram> {};

TEST_P(WinePrintermenu, OverTheListShowsTheSameScreenAndSendsTheSameBytes) {
  const MenuProgram& printer = GetParam();
  TempDir dir;
  const std::string file = dir.Path() + "/mine.txt", lpt1 = dir.Path() + "/printer.out";
  const DetachedRun list = RunDetached({Env("WINE"), printer.path, "--list"}, kWineEnv(), kStartMs);
  ASSERT_EQ(list.ending.code, 0) << list.err;
  ASSERT_NE(list.out.find("\r\n"), std::string::npos);
  std::ofstream(file, std::ios::binary) << list.out;
  MenuProgram program = printer;
  const std::string windows_file = WindowsPath(file);
  program.path = kPrintermenu.c_str();
  program.file = windows_file.c_str();
  WineRun run(program, WindowsPath(lpt1));
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  Fixture f;
  ASSERT_TRUE(LoadFixture(printer.first_screen, f));
  run.pty.WaitFor([&] { return Mismatches(run.pty, f) == 0; }, kWaitMs);
  std::string report;
  EXPECT_EQ(Mismatches(run.pty, f, &report), 0) << report << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(TagEveryEntry(printer.catalogue->Count)));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(EveryEntry(*printer.catalogue)));
}

INSTANTIATE_TEST_SUITE_P(Both, WinePrintermenu, testing::ValuesIn(kPrograms), CaseName());

// A name beyond ASCII is opened as it was typed, and the file read whole:
// --list shows it, as Windows text.
TEST(WinePrintermenuFile, ANameBeyondAsciiIsOpened) {
  TempDir dir;
  const std::string file = dir.Path() + "/caf\xC3\xA9 \xCE\xB1.txt";  // "café α.txt"
  std::ofstream(file, std::ios::binary) << "\tMine\n\tReset\t1b 40\n";
  const DetachedRun run =
      RunDetached({Env("WINE"), kPrintermenu, WindowsPath(file), "--list"}, kWineEnv(), kStartMs);
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.out, "\tMine\r\n1\tReset\t1B 40\r\n");
  EXPECT_EQ(run.err, "");
}

// --send over the file, without a console: the named commands in the
// order given.
TEST(WinePrintermenuFile, SendSendsTheNamedCommandsInOrder) {
  TempDir dir;
  const std::string file = dir.Path() + "/mine.txt", lpt1 = dir.Path() + "/printer.out";
  std::ofstream(file, std::ios::binary) << "\tMine\r\n\tReset\t1B 40\r\n\tTop\t0C\r\n";
  std::map<std::string, std::string> env = kWineEnv();
  env["LPT1"] = WindowsPath(lpt1);
  const DetachedRun run = RunDetached(
      {Env("WINE"), kPrintermenu, WindowsPath(file), "--send", "top", "1"}, env, kStartMs);
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(Hex(ReadFile(lpt1)), "0C 1B 40");
}

// A file that is not a catalogue: its name and line, exit 1, without a
// console, nothing sent.
TEST(WinePrintermenuFile, ABrokenFileIsRefusedByItsLine) {
  TempDir dir;
  const std::string file = dir.Path() + "/mine.txt", lpt1 = dir.Path() + "/printer.out";
  std::ofstream(file, std::ios::binary) << "\tMine\r\n1\tReset\t1B 4G\r\n";
  std::map<std::string, std::string> env = kWineEnv();
  env["LPT1"] = WindowsPath(lpt1);
  const DetachedRun run =
      RunDetached({Env("WINE"), kPrintermenu, WindowsPath(file)}, env, kStartMs);
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 1);
  EXPECT_EQ(run.out, "");
  // The name as the console shows outside text; the line and what is wrong.
  const std::string why =
      "mine.txt:2: '4G' is not a byte: each is one or two hex digits, apart by spaces (1B 78 "
      "01)\r\n";
  EXPECT_EQ(run.err.rfind("printermenu: Z:", 0), 0u) << run.err;
  ASSERT_GE(run.err.size(), why.size());
  EXPECT_EQ(run.err.substr(run.err.size() - why.size()), why);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(FileExists(lpt1));
}

// What Windows shows in each program's properties: the product, its
// version, and what the program is, from the printers' table.
TEST(VersionInformation, EveryProgramSaysWhatItIsAndItsVersion) {
  struct Program {
    std::string name, description;
  };
  std::vector<Program> programs = {
#define PRINTER_ROW(program, model, stem, dos, catalogue) {program, model " printer command menu"},
      PRINTERMENU_PRINTER_ROWS
#undef PRINTER_ROW
  };
  programs.push_back({"printermenu", "Printer command menu over a catalogue file"});
  std::string commas = PRINTERMENU_VERSION;
  std::replace(commas.begin(), commas.end(), '.', ',');
  while (std::count(commas.begin(), commas.end(), ',') < 3) commas += ",0";
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const DetachedRun read =
        RunDetached({Env("WINE"), Env("VERSION_INFO"),
                     WindowsPath(std::string(PROGRAM_DIR) + "/" + p.name + ".exe")},
                    {{"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}}, kStartMs);
    ASSERT_EQ(read.ending.code, 0) << read.err;
    const std::string want =
        "FILEVERSION=" + commas + "\r\n" + "ProductName=printermenu\r\n" +
        "ProductVersion=" PRINTERMENU_VERSION "\r\n" + "FileVersion=" PRINTERMENU_VERSION "\r\n" +
        "FileDescription=" + p.description + "\r\n" + "OriginalFilename=" + p.name + ".exe\r\n";
    EXPECT_EQ(read.out.substr(0, want.size()), want);
    EXPECT_NE(read.out.find("LegalCopyright=Copyright (c) "), std::string::npos) << read.out;
  }
}

// Wine in a terminal gives the program a console of its own, but the
// terminal stays after it: a report is never held there.
TEST(Report, IsNeverHeldInATerminal) {
  WineRun run(kP2200, "C:\\no\\such\\folder\\lpt1.prn");
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(std::string(kSpace) + kEnter));
  EXPECT_EQ(run.pty.End().code, 3);
  EXPECT_NE(After(run).find("Path not found"), std::string::npos) << After(run);
  EXPECT_EQ(After(run).find("Press any key"), std::string::npos) << After(run);
}

// After a parent's unfinished line, the report starts at column 1 of a line
// of its own and wraps where the terminal does: a line of 74 characters
// stays one row.
TEST(Report, StartsAtColumnOneAfterAParentsUnfinishedLine) {
  TempDir dir;
  const std::string lpt1 = "C:\\no\\such\\folder\\for\\this\\test\\lpt1.prn";
  const std::string notice = "p2200menu: LPT1 (" + lpt1 + "): Path not found";
  ASSERT_EQ(notice.size(), 74u);
  PtyTerminal pty;
  RunOptions options;
  options.env = {{"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}, {"LPT1", lpt1}};
  ASSERT_TRUE(pty.Start({Env("WINE"), Env("CONSOLE_DRIVER"), WindowsPath(dir.Path() + "/screen"),
                         WindowsPath(kP2200.path)},
                        options));
  ASSERT_TRUE(pty.WaitForText(kP2200.title, kStartMs)) << pty.ScreenText();
  pty.Send(std::string(kSpace) + kEnter);
  ASSERT_TRUE(pty.WaitForEnd(kStartMs));
  EXPECT_EQ(pty.End().code, 3);
  int prompt = -1;
  for (int row = 0; row < pty.Rows(); ++row) {
    if (pty.RowText(row).rfind("console_driver> ", 0) == 0) prompt = row;
  }
  ASSERT_GE(prompt, 0) << pty.ScreenText();
  ASSERT_LT(prompt + 2, pty.Rows()) << pty.ScreenText();
  EXPECT_EQ(pty.RowText(prompt + 1).rfind("Runtime error 003 at ", 0), 0u) << pty.ScreenText();
  EXPECT_EQ(pty.RowText(prompt + 2).substr(0, notice.size()), notice) << pty.ScreenText();
}

// Names beyond ASCII, as Windows keeps them (UTF-16) whatever the code page.
TEST(Text, AFileNamedBeyondAsciiIsMadeWithThatName) {
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/caf\u00e9 \u03b1.bin";
  WineRun run(kP2200, WindowsPath(lpt1));
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(std::string(kSpace) + kEnter));
  EXPECT_EQ(run.pty.End().code, 0) << After(run);
  EXPECT_EQ(Hex(ReadFile(lpt1)), Hex(EntryBytes(*kP2200.catalogue, 1)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Text, TheLastRowAndTheNoticesShowItAsTyped) {
  TempDir dir;
  const std::string release = dir.Path() + "/release";
  // cmd.exe sets a variable first, so that the last row's 80 columns show
  // the name; the command waits to end until it is released, and the last
  // row says what the program waits for meanwhile.
  const std::string command = "set CAF\u00c9=C:\\caf\u00e9& ";
  WineRun run(kP2200, "|" + command + WindowsPath(Env("LPT1_CAPTURE")) + " " +
                          WindowsPath(dir.Path() + "/out") + " 4 " + WindowsPath(release));
  ASSERT_TRUE(run.Ready());
  run.pty.Send(std::string(kSpace) + kEnter);
  EXPECT_TRUE(run.pty.WaitFor(
      [&] { return run.pty.RowText(24).find("LPT1 |" + command) != std::string::npos; }, kStartMs))
      << run.pty.ScreenText();
  { std::ofstream(release) << ""; }
  ASSERT_TRUE(run.pty.WaitForEnd(kStartMs));
  EXPECT_EQ(run.pty.End().code, 160) << After(run);
  EXPECT_NE(After(run).find("LPT1 (|" + command), std::string::npos) << After(run);
}

// \\.\LPT1, unset LPT1's device, through the prefix's dosdevices/lpt1 link.
class Lpt1Device : public testing::Test {
 protected:
  void SetUp() override {
    link_ = Env("WINEPREFIX") + "/dosdevices/lpt1";
    ASSERT_FALSE(Env("WINEPREFIX").empty());
  }
  void TearDown() override { std::filesystem::remove(link_); }
  void LinkTo(const std::string& target) {
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(target, link_);
  }
  std::string link_;
};

TEST_F(Lpt1Device, UnsetLpt1IsTheDeviceAndReachesAFile) {
  TempDir dir;
  const std::string device = dir.Path() + "/device.out";
  { std::ofstream(device) << ""; }
  LinkTo(device);
  WineRun run(kP2200, "", {}, false);
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(TagEveryEntry(kP2200.catalogue->Count)));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(ReadFile(device)), Hex(EveryEntry(*kP2200.catalogue)));
}

TEST_F(Lpt1Device, TheDeviceReachesAFifo) {
  TempDir dir;
  const std::string fifo = dir.Path() + "/device.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  LinkTo(fifo);
  std::string got;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
    close(fd);
  });
  WineRun run(kP2200, "\\\\.\\LPT1");
  const bool ready = run.Ready();
  if (ready) run.Finish(TagEveryEntry(kP2200.catalogue->Count));
  if (!ready || !run.pty.End().ended) {
    // The reader must not wait for ever.
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  reader.join();
  ASSERT_TRUE(ready);
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(got), Hex(EveryEntry(*kP2200.catalogue)));
}

// printer:QUEUE: a private cupsd with a raw queue to a TCP listener.
class PrinterQueue : public testing::Test {
 protected:
  void SetUp() override {
    if (!tests::CupsInstalled()) GTEST_SKIP() << "cupsd or the CUPS tools are not installed";
    std::string why;
    ASSERT_TRUE(cupsd_.Start(why)) << why;
    ASSERT_TRUE(cupsd_.AddRawQueue("dotmatrix", device_.Port()));
    // Wine takes a new CUPS queue into its list as a program that prints
    // starts, for the programs after it: list until it is there.
    std::map<std::string, std::string> env = cupsd_.ClientEnvironment();
    env["WINEPREFIX"] = Env("WINEPREFIX");
    env["WINEDEBUG"] = "-all";
    DetachedRun listed;
    for (int i = 0; i < 20 && listed.out.find("dotmatrix") == std::string::npos; ++i) {
      listed = RunDetached({Env("WINE"), Env("LIST_PRINTERS")}, env, kStartMs);
    }
    ASSERT_NE(listed.out.find("dotmatrix"), std::string::npos) << listed.out << listed.err;
  }
  tests::PrivateCupsd cupsd_;
  tests::RawListener device_;
};

TEST_F(PrinterQueue, EveryEntryAsOneRawJobByteForByte) {
  WineRun run(kP2200, "printer:dotmatrix", cupsd_.ClientEnvironment());
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(TagEveryEntry(kP2200.catalogue->Count)));
  EXPECT_EQ(run.pty.End().code, 0) << After(run);
  ASSERT_TRUE(device_.WaitForEnded(1, kArrivalMs));
  ASSERT_EQ(device_.Received().size(), 1u);
  EXPECT_EQ(Hex(device_.Received()[0]), Hex(EveryEntry(*kP2200.catalogue)));
  EXPECT_EQ(cupsd_.Jobs().size(), 1u);
}

TEST_F(PrinterQueue, CtrlCAndARunThatSendsNothingMakeNoJob) {
  struct Case {
    const char* keys;
    int code;
  };
  // Esc with nothing tagged; Ctrl-C with an entry tagged.
  for (const Case& c : {Case{kEsc, 0}, Case{"\x20\x03", 255}}) {
    SCOPED_TRACE(c.code);
    WineRun run(kP2200, "printer:dotmatrix", cupsd_.ClientEnvironment());
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(run.Finish(c.keys));
    EXPECT_EQ(run.pty.End().code, c.code);
  }
  EXPECT_TRUE(cupsd_.Jobs().empty());
  EXPECT_EQ(device_.Accepted(), 0u);
}

TEST_F(PrinterQueue, AnUnknownQueueIsError2) {
  WineRun run(kP2200, "printer:nosuch", cupsd_.ClientEnvironment());
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(std::string(kSpace) + kEnter));
  EXPECT_EQ(run.pty.End().code, 2);
  EXPECT_EQ(After(run).rfind("Runtime error 002 at 0001:3C00.\r", 0), 0u) << After(run);
}

TEST(NetworkPrinter, EveryEntryOverTcp) {
  tests::RawListener printer;
  WineRun run(kP2200, "socket://127.0.0.1:" + std::to_string(printer.Port()));
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(TagEveryEntry(kP2200.catalogue->Count)));
  EXPECT_EQ(run.pty.End().code, 0) << After(run);
  ASSERT_TRUE(printer.WaitForEnded(1, kWaitMs));
  EXPECT_EQ(Hex(printer.Received()[0]), Hex(EveryEntry(*kP2200.catalogue)));
}

// The printer takes the first bytes and resets: a write fault, as the POSIX
// programs end, not success, whether a later send meets the reset or only
// the end does (one entry sent).
TEST(NetworkPrinter, APrinterThatResetsIsAWriteFault) {
  for (const std::string& keys : {std::string(kEnter), TagEveryEntry(3)}) {
    SCOPED_TRACE(keys == kEnter ? "one entry" : "three entries");
    tests::RawListener printer(tests::RawListener::Mode::kResetFirst);
    const std::string lpt1 = "socket://127.0.0.1:" + std::to_string(printer.Port());
    WineRun run(kP2200, lpt1);
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(run.Finish(keys));
    EXPECT_EQ(run.pty.End().code, 160) << After(run);
    EXPECT_NE(After(run).find("p2200menu: LPT1 (" + lpt1 + "): "), std::string::npos) << After(run);
  }
}

TEST(NetworkPrinter, NoOneListeningIsNotReady) {
  tests::RefusingPort port;
  WineRun run(kP2200, "socket://127.0.0.1:" + std::to_string(port.Port()));
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 152);
  EXPECT_EQ(After(run).rfind("Runtime error 152 at 0001:4000.\r", 0), 0u) << After(run);
}

// What cannot be a printer's address, or names a printer in a form LPT1 does
// not know, is refused when LPT1 is opened, with 2 and the words the POSIX
// programs use: nothing is sent anywhere.
TEST(NetworkPrinter, AnAddressOrAFormThatCannotBeIsRefusedWith2) {
  struct Case {
    const char* lpt1;
    const char* words;
  };
  const Case cases[] = {
      {"socket://127.0.0.1:99999", "not a port number: 99999"},
      {"socket://127.0.0.1:0", "not a port number: 0"},
      {"socket://127.0.0.1:abc", "not a port number: abc"},
      {"ipp://127.0.0.1/ipp/print", "not a form LPT1 knows"},  // the console wraps the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpt1);
    WineRun run(kP2200, c.lpt1);
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(run.Finish(kEnter));
    EXPECT_EQ(run.pty.End().code, 2) << After(run);
    EXPECT_EQ(After(run).rfind("Runtime error 002 at 0001:3C00.\r", 0), 0u) << After(run);
    EXPECT_NE(After(run).find(std::string("p2200menu: LPT1 (") + c.lpt1 + "): " + c.words),
              std::string::npos)
        << After(run);
  }
}

TEST(Command, EveryEntryOnItsInputAndItsOutputShownAtTheEnd) {
  TempDir dir;
  const std::string out = dir.Path() + "/command.out";
  WineRun run(kP2200, "|" + WindowsPath(Env("LPT1_CAPTURE")) + " " + WindowsPath(out));
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(TagEveryEntry(kP2200.catalogue->Count)));
  EXPECT_EQ(run.pty.End().code, 0) << After(run);
  const std::string every = EveryEntry(*kP2200.catalogue);
  EXPECT_EQ(Hex(ReadFile(out)), Hex(every));
  EXPECT_NE(After(run).find("took " + std::to_string(every.size()) + " bytes"), std::string::npos)
      << After(run);
}

TEST(Command, ANonZeroExitIsAWriteFault) {
  TempDir dir;
  WineRun run(kP2200, "|" + WindowsPath(Env("LPT1_CAPTURE")) + " " +
                          WindowsPath(dir.Path() + "/x.out") + " 4");
  ASSERT_TRUE(run.Ready());
  ASSERT_TRUE(run.Finish(kEnter));
  EXPECT_EQ(run.pty.End().code, 160) << After(run);
}

}  // namespace
}  // namespace e2e
