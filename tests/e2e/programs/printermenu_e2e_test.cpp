// printermenu, a printer of the user's own: a catalogue file as --list
// writes it, or as a user writes it, shown and sent exactly as the printer's
// own program does; a file that is not a catalogue refused by its line
// before the terminal is touched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

const std::string kPrintermenu = std::string(PROGRAM_DIR) + "/printermenu";

DetachedRun RunPrintermenu(const std::vector<std::string>& args,
                           const std::string& lpt1 = "/dev/null") {
  std::vector<std::string> argv = {kPrintermenu};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunDetached(argv, {{"LPT1", lpt1}}, kWaitMs);
}

// A printer's --list written to a file, as a user starts a catalogue of
// their own; and printermenu over that file, as the tests meet a program.
class FromList {
 public:
  explicit FromList(const MenuProgram& printer)
      : path_(dir_.Path() + "/mine.txt"), printer_(printer) {
    const DetachedRun list = RunDetached({printer.path, "--list"}, {}, kWaitMs);
    written_ = list.ending.exited && list.ending.code == 0;
    std::ofstream(path_, std::ios::binary) << list.out;
    program_ = printer;
    program_.path = kPrintermenu.c_str();
    program_.file = path_.c_str();
  }
  bool Written() const { return written_; }
  const MenuProgram& Program() const { return program_; }
  const std::string& Path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
  MenuProgram printer_, program_;
  bool written_ = false;
};

class FromEachList : public testing::TestWithParam<MenuProgram> {};

// The same entries, the same title, the same window: the printer's own
// first screen, cell for cell.
TEST_P(FromEachList, ShowsThePrintersOwnFirstScreen) {
  FromList mine(GetParam());
  ASSERT_TRUE(mine.Written());
  MenuRun run(mine.Program());
  ASSERT_TRUE(run.Ready()) << run.pty.ScreenText();
  ExpectScreen(run.pty, GetParam().first_screen, Display::kColour);
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
}

// The same keys and mouse actions send the same bytes as the printer's own
// program: every entry, and entries tagged here and there.
struct Session {
  const char* name;
  std::string (*keys)(int count);
  // Sent once the keys are drawn (they tag the second entry): a click that
  // comes in one read with keys before it is not seen.
  std::string end = "";
};

const Session kSessions[] = {
    {"every_entry_tagged", [](int n) { return Times(n, std::string(kSpace) + kDown) + kEsc; }},
    {"tags_scrolling_and_back",
     [](int) {
       return Times(2, kDown) + kSpace + Times(25, kDown) + kSpace + kEnd + kSpace + Times(3, kUp) +
              kSpace + kEnter;
     }},
    // The pointer moved down three rows, one entry a row.
    {"mouse_moves",
     [](int) {
       return std::string(kSpace) + SgrMouse(35, 40, 10, true) + SgrMouse(35, 40, 11, true) +
              SgrMouse(35, 40, 12, true) + SgrMouse(35, 40, 13, true) + kSpace + kEsc;
     }},
    // The right button ends the list as Esc does.
    {"right_button", [](int) { return std::string(kDown) + kSpace; },
     SgrMouse(2, 40, 13, true) + SgrMouse(2, 40, 13, false)},
};

class SameKeys : public testing::TestWithParam<std::tuple<MenuProgram, Session>> {};

TEST_P(SameKeys, SendTheBytesThePrintersProgramSends) {
  const auto& [printer, session] = GetParam();
  FromList mine(printer);
  ASSERT_TRUE(mine.Written());
  const std::string keys = session.keys(printer.catalogue->Count);
  std::string sent[2];
  int k = 0;
  for (const MenuProgram* program : {&printer, &mine.Program()}) {
    MenuRun run(*program);
    ASSERT_TRUE(run.Ready()) << program->path << "\n" << run.pty.ScreenText();
    if (!session.end.empty()) {
      // The second entry tagged and highlighted: the keys are taken.
      run.pty.Send(keys);
      ASSERT_TRUE(run.pty.WaitFor(
          [&] {
            return run.BarRow() == kTop + 2 &&
                   CellsText(run.pty, kTop + 2, program->left + 2, 1) == "√";
          },
          kWaitMs))
          << run.pty.ScreenText();
    }
    ASSERT_TRUE(run.Finish(session.end.empty() ? keys : session.end)) << program->path << "\n"
                                                                      << run.pty.ScreenText();
    EXPECT_EQ(run.pty.End().code, 0) << program->path;
    ExpectCleared(run.pty);
    ExpectTerminalGivenBack(run.pty);
    sent[k++] = run.Sent();
  }
  EXPECT_FALSE(sent[0].empty());
  EXPECT_EQ(Hex(sent[1]), Hex(sent[0]));
}

INSTANTIATE_TEST_SUITE_P(Both, FromEachList, testing::ValuesIn(kPrograms), CaseName());
INSTANTIATE_TEST_SUITE_P(Both, SameKeys,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kSessions)),
                         CaseName());

// --send over the file sends what the printer's own --send sends, by
// number and by label, in the order given; with no terminal.
TEST_P(FromEachList, SendSendsWhatThePrintersSendSends) {
  const MenuProgram& printer = GetParam();
  FromList mine(printer);
  ASSERT_TRUE(mine.Written());
  const ShortText<40> label = EntryLabel(*printer.catalogue, 2);
  const std::vector<std::string> entries = {
      "3", std::string(reinterpret_cast<const char*>(label.chars), label.Length()), "1"};
  std::string sent[2];
  int k = 0;
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{printer.path, "--send"},
        std::vector<std::string>{kPrintermenu, mine.Path(), "--send"}}) {
    TempDir dir;
    const std::string lpt1 = dir.Path() + "/lpt1.out";
    std::vector<std::string> args = argv;
    args.insert(args.end(), entries.begin(), entries.end());
    const DetachedRun run = RunDetached(args, {{"LPT1", lpt1}}, kWaitMs);
    ASSERT_TRUE(run.ending.exited);
    EXPECT_EQ(run.ending.code, 0) << argv[0] << ": " << run.err;
    sent[k++] = ReadFile(lpt1);
  }
  EXPECT_EQ(Hex(sent[0]),
            Hex(EntryBytes(*printer.catalogue, 3) + EntryBytes(*printer.catalogue, 2) +
                EntryBytes(*printer.catalogue, 1)));
  EXPECT_EQ(Hex(sent[1]), Hex(sent[0]));
}

// A file of a user's own at the list's limits: 255 entries, all in the
// list (End reaches the last), its 40-character labels whole, its 255
// bytes sent in full.
TEST(Printermenu, ListsAndSends255Entries) {
  TempDir dir;
  const std::string path = dir.Path() + "/large.txt";
  std::string text = "# the list's limits\n\tLargest\n";
  std::string longest;
  for (int b = 1; b <= 255; ++b) longest += static_cast<char>(b);
  for (int i = 1; i <= 255; ++i) {
    char label[64];
    std::snprintf(label, sizeof label, "Entry %03d ......................... end", i);
    text += "\t" + std::string(label) + "\t" + (i == 255 ? Hex(longest) : Hex(std::string(1, i))) +
            "\n";
  }
  std::ofstream(path, std::ios::binary) << text;
  MenuProgram program = kPrograms[0];
  program.path = kPrintermenu.c_str();
  program.file = path.c_str();
  program.title = "[ Largest ]";
  MenuRun run(program);
  ASSERT_TRUE(run.pty.WaitFor(
      [&] { return run.pty.ScreenText().find("Entry 020") != std::string::npos; }, kWaitMs))
      << run.pty.ScreenText();
  EXPECT_NE(run.pty.RowText(kTop - 1).find("[ Largest ]"), std::string::npos);
  run.pty.Send(kEnd);
  ASSERT_TRUE(run.pty.WaitFor(
      [&] {
        return run.pty.ScreenText().find("Entry 255 ......................... end") !=
               std::string::npos;
      },
      kWaitMs))
      << run.pty.ScreenText();
  run.pty.Send(std::string(kSpace) + kUp + kSpace);
  ASSERT_TRUE(run.Finish(kEsc));
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(run.Sent()), Hex(std::string(1, '\xFE') + longest));
}

// The example the package installs runs as it is.
TEST(Printermenu, TheExampleRuns) {
  MenuProgram program = kPrograms[0];
  const std::string example = std::string(SOURCE_DIR) + "/catalogues/files/nine-pin.txt";
  program.path = kPrintermenu.c_str();
  program.file = example.c_str();
  MenuRun run(program);
  ASSERT_TRUE(run.pty.WaitFor(
      [&] { return run.pty.RowText(kTop - 1).find("[ 9-pin printer ]") != std::string::npos; },
      kWaitMs))
      << run.pty.ScreenText();
  ASSERT_TRUE(run.Finish(std::string(kDown) + kDown + kDown + kEnter));  // Reset the printer
  EXPECT_EQ(run.pty.End().code, 0);
  EXPECT_EQ(Hex(run.Sent()), "1B 40");
}

// Broken files: refused naming the file and the line, exit 1, with no
// terminal needed and nothing sent. The file's reader has the full table;
// these are what the program makes of it.
struct Broken {
  const char* name;
  std::string text;
  std::string error;  // after "printermenu: FILE:"
};

const Broken kBroken[] = {
    {"bad_byte", "\tMine\n1\tReset\t1B 4G\n", "2: '4G' is not a byte"},
    {"label_too_long", "1\t" + std::string(41, 'x') + "\t0C\n",
     "1: the label is 41 characters long; 40 fit"},
    {"not_code_page_437",
     "# ok\n1\tReset\t1B 40\n2\t\xE2\x82\xAC"
     "5\t0C\n",
     "3: the label's character '\xE2\x82\xAC' (U+20AC) is not in code page 437"},
    {"spaces_for_tabs", "1    Reset    1B 40\n", "1: no tab"},
    {"no_entries", "# nothing yet\n", " no entries"},
};

class BrokenFile : public testing::TestWithParam<Broken> {};

TEST_P(BrokenFile, IsRefusedByItsLineBeforeAnythingElse) {
  const Broken& c = GetParam();
  TempDir dir;
  const std::string path = dir.Path() + "/mine.txt";
  const std::string lpt1 = dir.Path() + "/lpt1.out";
  std::ofstream(path, std::ios::binary) << c.text;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{path}, std::vector<std::string>{path, "--list"}}) {
    DetachedRun run = RunPrintermenu(args, lpt1);
    ASSERT_TRUE(run.ending.exited);
    EXPECT_EQ(run.ending.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("printermenu: " + path + ":" + c.error, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(FileExists(lpt1));
  }
}

INSTANTIATE_TEST_SUITE_P(All, BrokenFile, testing::ValuesIn(kBroken), CaseName());

// In a terminal, the refusal is all that is written: the screen is never
// taken, so the terminal is as it was.
TEST(Printermenu, ABrokenFileLeavesTheTerminalUntouched) {
  TempDir dir;
  const std::string path = dir.Path() + "/mine.txt";
  std::ofstream(path, std::ios::binary) << "1\tReset\t1B 4G\n";
  PtyTerminal pty;
  ASSERT_TRUE(pty.Start({kPrintermenu, path}, RunOptions{}));
  ASSERT_TRUE(pty.WaitForEnd(kWaitMs));
  EXPECT_EQ(pty.End().code, 1);
  EXPECT_EQ(pty.Output(), "printermenu: " + path +
                              ":1: '4G' is not a byte: each is one or two hex digits, apart by "
                              "spaces (1B 78 01)\r\n");
}

// The command line: --list shows the file as the list numbers it, --help
// and --version need no file, and the file comes first.
TEST(Printermenu, ListShowsTheFileAsTheListNumbersIt) {
  TempDir dir;
  const std::string path = dir.Path() + "/mine.txt";
  std::ofstream(path, std::ios::binary)
      << "# mine\r\n\tMine\r\n\tReset\t1b 40\r\n7\tTop\t0C\r\n\r\n";
  const DetachedRun run = RunPrintermenu({path, "--list"});
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "\tMine\n1\tReset\t1B 40\n2\tTop\t0C\n");
}

struct Line {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string out_begins, err;  // what standard output begins with; all of standard error
};

const Line kLines[] = {
    {"help_needs_no_file",
     {"--help"},
     0,
     "Usage: printermenu FILE [--list | --send ENTRY...]\n",
     ""},
    {"version_needs_no_file", {"--version"}, 0, "printermenu " PRINTERMENU_VERSION "\n", ""},
    {"ports_need_no_file", {"--ports"}, 0, "", ""},
    {"no_file",
     {},
     1,
     "",
     "printermenu: no catalogue file: 'printermenu FILE'. Try 'printermenu --help'.\n"},
    {"list_before_the_file",
     {"--list", "mine.txt"},
     1,
     "",
     "printermenu: the catalogue file comes first: 'printermenu FILE --list'. Try 'printermenu "
     "--help'.\n"},
    {"send_before_the_file",
     {"--send", "1"},
     1,
     "",
     "printermenu: the catalogue file comes first: 'printermenu FILE --send'. Try 'printermenu "
     "--help'.\n"},
    {"unknown_option",
     {"--bogus"},
     1,
     "",
     "printermenu: unknown option '--bogus'. Try 'printermenu --help'.\n"},
    {"missing_file",
     {"/nonexistent/mine.txt"},
     1,
     "",
     "printermenu: /nonexistent/mine.txt: cannot open the catalogue: No such file or directory\n"},
    {"control_characters_in_the_name_escaped",
     {"\x1b[7m.txt"},
     1,
     "",
     "printermenu: \\e[7m.txt: cannot open the catalogue: No such file or directory\n"},
};

class CommandLine : public testing::TestWithParam<Line> {};

TEST_P(CommandLine, AnswersOrRefuses) {
  const Line& c = GetParam();
  const DetachedRun run = RunPrintermenu(c.args);
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, c.code);
  EXPECT_EQ(run.out.substr(0, c.out_begins.size()), c.out_begins);
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(All, CommandLine, testing::ValuesIn(kLines), CaseName());

// --help says what the file is and where to start one, in a screenful that
// fits an 80-column terminal.
TEST(Printermenu, HelpSaysWhatTheFileIs) {
  const DetachedRun run = RunPrintermenu({"--help"});
  ASSERT_EQ(run.ending.code, 0);
  for (const char* word : {"FILE", "NUMBER<TAB>LABEL<TAB>BYTES", "<TAB>TITLE", "--list >",
                           "--send ENTRY", "--ports", "LPT1", "Esc", "man printermenu"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word << " missing from\n" << run.out;
  }
  EXPECT_LE(std::count(run.out.begin(), run.out.end(), '\n'), 40);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
}  // namespace e2e
