// p2200menu and kx1180menu on the command line, as a shell script or a user
// without a terminal meets them: --help, --version, --list and the refusal
// of anything else. None of them needs a terminal or touches LPT1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/menu_run.h"

namespace e2e {
namespace {

// Every entry as --list shows it, made here from the catalogue itself.
std::string ExpectedEntries(const CommandCatalogue& catalogue) {
  std::string list;
  // Entries are numbered from 1, as on the screen, and the index is narrowed to uint8_t for
  // EntryLabel.
  for (int i = 1; i <= catalogue.Count; ++i) {
    // The label is taken by its length, so nothing here counts on a zero byte after its
    // characters.
    const ShortText<40> label = EntryLabel(catalogue, static_cast<uint8_t>(i));
    list += std::to_string(i) + "\t" +
            std::string(reinterpret_cast<const char*>(label.chars), label.Length()) + "\t" +
            Hex(EntryBytes(catalogue, i)) + "\n";
  }
  return list;
}

// --list whole: the title row (no number, no bytes, so that `cut -f1`
// names only entries) and the entries.
std::string ExpectedList(const CommandCatalogue& catalogue) {
  return std::string("\t") + catalogue.Model + "\n" + ExpectedEntries(catalogue);
}

// Counts newline characters, not pieces of text: "a\nb" gives 1, and a last line without its
// newline is not counted.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A printer file that must come out of every run as it went in.
class KeptLpt1 {
 public:
  // path_ is built from dir_, so dir_ has to stay declared before it: members are initialised in
  // the order of their declaration.
  KeptLpt1() : path_(dir_.Path() + "/lpt1.out") {
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // stat takes its times.
    std::ofstream(path_, std::ios::binary) << kContents;
    stat(path_.c_str(), &before_);
  }
  const std::string& Path() const { return path_; }
  // Call it after the program has ended. A failed ASSERT here leaves only this method, not the
  // test that called it.
  void ExpectUntouched() const {
    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(path_), kContents);
    // The contents alone would not show a file rewritten with the same bytes, so the modification
    // time must match too, down to the nanosecond.
    EXPECT_EQ(after.st_mtim.tv_sec, before_.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before_.st_mtim.tv_nsec);
  }

 private:
  static constexpr char kContents[] = "what the printer file held before";
  TempDir dir_;
  std::string path_;
  struct stat before_ {};
};

// Runs the program with `args` after its path and LPT1 set in the environment, waiting at most
// kWaitMs.
DetachedRun RunOptions(const MenuProgram& p, const std::vector<std::string>& args,
                       const std::string& lpt1) {
  std::vector<std::string> argv = {p.path};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunDetached(argv, {{"LPT1", lpt1}}, kWaitMs);
}

class Options : public testing::TestWithParam<MenuProgram> {};

// An option answered on standard output alone, exit 0, LPT1 untouched.
struct Answer {
  const char* name;
  const char* option;
  // Gives the whole of standard output for a program. A plain function pointer is enough, as the
  // lambdas in kAnswers capture nothing.
  std::string (*want)(const MenuProgram&);
  // The number of lines expected, worked out apart from the text: for --list, the entries plus the
  // title row.
  int (*lines)(const MenuProgram&);
  // The fixture that writes the answer down once for every test, if any.
  const char* (*fixture)(const MenuProgram&);
};

const Answer kAnswers[] = {
    {"ListIsTheCatalogueByteForByte", "--list",
     [](const MenuProgram& p) { return ExpectedList(*p.catalogue); },
     [](const MenuProgram& p) -> int { return p.catalogue->Count + 1; },
     [](const MenuProgram& p) { return p.list; }},
    {"VersionIsNameAndProjectVersion", "--version",
     [](const MenuProgram& p) { return std::string(p.name) + " " + PRINTERMENU_VERSION + "\n"; },
     [](const MenuProgram&) { return 1; }, nullptr},
};

class Answers : public testing::TestWithParam<std::tuple<MenuProgram, Answer>> {};

TEST_P(Answers, OnStandardOutputAlone) {
  const auto& [p, c] = GetParam();
  KeptLpt1 lpt1;
  DetachedRun run = RunOptions(p, {c.option}, lpt1.Path());
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, c.want(p));
  // `want` is built from the catalogue, so a change there could move the expected text along with
  // the program's. The fixture file stays put and shows such a change.
  if (c.fixture != nullptr) {
    EXPECT_EQ(run.out, ReadFile(std::string(FIXTURES) + "/" + c.fixture(p)));
  }
  EXPECT_EQ(Lines(run.out), c.lines(p));
  lpt1.ExpectUntouched();
}

TEST_P(Options, HelpSaysWhatAUserNeedsInAScreenful) {
  const MenuProgram& p = GetParam();
  KeptLpt1 lpt1;
  DetachedRun run = RunOptions(p, {"--help"}, lpt1.Path());
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 0);
  EXPECT_EQ(run.err, "");
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the usage line.
  EXPECT_EQ(run.out.rfind(std::string("Usage: ") + p.name + " ", 0), 0u) << run.out;
  EXPECT_GE(Lines(run.out), 20);
  EXPECT_LE(Lines(run.out), 35);
  // kMentions keeps a pointer into this string, so it must live as long as the array.
  const std::string model(p.catalogue->Model);
  const char* const kMentions[] = {"--version",
                                   "--list",
                                   "Space",
                                   "Enter",
                                   "Esc",
                                   "Ctrl-C",
                                   "PgUp",
                                   "Home",
                                   "/dev/lp0",
                                   "cups:QUEUE",
                                   "cups:",
                                   "socket://HOST[:PORT]",
                                   "|COMMAND",
                                   "VPC_ADAPTER",
                                   "VPC_ROWS",
                                   "VPC_MOUSE",
                                   "VPC_BLINK",
                                   "VPC_ESC_DELAY",
                                   "VPC_LPT1_TIMEOUT",
                                   "VPC_TRACE",
                                   "NO_COLOR",
                                   "255",
                                   "162",
                                   model.c_str()};
  for (const char* word : kMentions) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word << " missing from\n" << run.out;
  }
  // It fits an 80-column terminal.
  std::istringstream lines(run.out);
  // size() counts bytes, so a character of several bytes uses up more than one of the 79.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  lpt1.ExpectUntouched();
}

TEST_P(Options, AMissingPrinterFileIsNotMade) {
  const MenuProgram& p = GetParam();
  TempDir dir;
  const std::string lpt1 = dir.Path() + "/lpt1.out";
  // The refused option is here as well: an error must not make the file either.
  for (const char* option : {"--help", "--version", "--list", "--bogus"}) {
    DetachedRun run = RunOptions(p, {option}, lpt1);
    ASSERT_TRUE(run.ending.exited) << option;
    EXPECT_FALSE(FileExists(lpt1)) << option;
  }
}

// Arguments it does not take: one line on standard error, exit 1.
struct Refusal {
  const char* name;
  // A list, because some refusals depend on a second argument after one that is accepted alone.
  std::vector<std::string> args;
  const char* shown;  // how the argument appears in the line
};

// Where two arguments are given, the line must name the second: one option is the most a run
// takes, even if both are good or the same. An empty argument counts as an argument and is shown
// as ''.
const Refusal kRefusals[] = {
    {"unknown_option", {"--bogus"}, "'--bogus'"},
    {"short_option", {"-h"}, "'-h'"},
    {"a_word", {"file.txt"}, "'file.txt'"},
    {"empty", {""}, "''"},
    {"after_a_good_option", {"--list", "extra"}, "'extra'"},
    {"abbreviated", {"--hel"}, "'--hel'"},
    {"two_options", {"--list", "--help"}, "'--help'"},
    {"one_option_twice", {"--version", "--version"}, "'--version'"},
    // Control characters never reach the terminal as they are.
    {"escape_sequence", {"\x1b[7mx"}, "'\\e[7mx'"},
};

class Refusals : public testing::TestWithParam<std::tuple<MenuProgram, Refusal>> {};

TEST_P(Refusals, OneLineOnStandardErrorAndExit1) {
  const auto& [p, c] = GetParam();
  KeptLpt1 lpt1;
  DetachedRun run = RunOptions(p, c.args, lpt1.Path());
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 1);
  // This holds for "--list extra" too, so a good first option must print nothing when a later
  // argument is refused.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind(std::string(p.name) + ": ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(std::string("Try '") + p.name + " --help'"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  lpt1.ExpectUntouched();
}

TEST_P(Options, AnAnswerThatCannotBeWrittenFails) {
  const MenuProgram& p = GetParam();
  for (const char* option : {"--help", "--version", "--list"}) {
    // The shell is needed only for the redirection to /dev/full, where every write fails for want
    // of space. The argument after the -c text becomes $0, here the program's path, and exec puts
    // the program in the shell's place, so the exit code is its own.
    DetachedRun run =
        RunDetached({"/bin/sh", "-c", std::string("exec \"$0\" ") + option + " >/dev/full", p.path},
                    {}, kWaitMs);
    ASSERT_TRUE(run.ending.exited) << option;
    EXPECT_EQ(run.ending.code, 1) << option;
    EXPECT_NE(run.err.find(std::string(p.name) + ": cannot write " + option), std::string::npos)
        << run.err;
  }
}

// The manual's COMMANDS table holds the same rows, made from --list at build time.
TEST_P(Options, ManualListsEveryCommand) {
  const MenuProgram& p = GetParam();
  const std::string page = ReadFile(std::string(MAN_DIR) + "/" + p.name + ".1");
  ASSERT_NE(page.find(".SH COMMANDS"), std::string::npos);
  // The search starts at the heading, so a table earlier in the page is not taken for this one.
  const size_t table = page.find(".TS\n", page.find(".SH COMMANDS"));
  ASSERT_NE(table, std::string::npos);
  std::string rows = ExpectedEntries(*p.catalogue);
  // In the page's source a backslash is written \e. Each replacement is two characters long and
  // itself starts with a backslash, so the search goes on at at + 2. In a\b the one at 1 is
  // replaced, giving a\eb, and the next search starts at 3; from 1 it would never end.
  for (size_t at = rows.find('\\'); at != std::string::npos; at = rows.find('\\', at + 2)) {
    rows.replace(at, 1, "\\e");
  }
  // With ".TE" joined on, the rows must be unbroken and must close the table. Heading rows may
  // stand above them, but an extra entry below fails.
  EXPECT_NE(page.find(rows + ".TE\n", table), std::string::npos) << page.substr(table);
}

// README's few entries are p2200menu's own, as --list shows them.
TEST(Readme, EntriesShownAreTheListsOwn) {
  const std::string readme = ReadFile(README);
  const size_t section = readme.find("## The commands and their bytes");
  ASSERT_NE(section, std::string::npos);
  const std::string list = ExpectedEntries(P2200xeCatalogue);
  // The section runs to the next "## " heading. If there is none, the length comes out huge and
  // substr stops at the end of the file.
  std::istringstream lines(readme.substr(section, readme.find("\n## ", section + 1) - section));
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    std::string number, label, bytes;
    std::istringstream cells(line);
    // The first read takes the empty text before the leading bar and the second overwrites it with
    // the number. A row "| 1 | x | y |" so gives " 1 ", " x " and " y ", still to be trimmed.
    if (line.rfind("| ", 0) != 0 || !std::getline(cells, number, '|') ||
        !std::getline(cells, number, '|') || !std::getline(cells, label, '|') ||
        !std::getline(cells, bytes, '|')) {
      continue;
    }
    // A cell of spaces alone becomes empty: the first erase gets npos and removes everything.
    auto trim = [](std::string& t) {
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
    };
    trim(number);
    trim(label);
    trim(bytes);
    // Passes over the table's heading and any other row whose first cell is not a plain number.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    ++rows;
    // The newline on both sides makes it a match of a whole line: without it, number 2 could match
    // the end of 12. The one put before the list lets entry 1 match as well.
    EXPECT_NE(("\n" + list).find("\n" + number + "\t" + label + "\t" + bytes + "\n"),
              std::string::npos)
        << line;
  }
  // Without a minimum, a table the loop could not read would pass with no row compared.
  EXPECT_GE(rows, 3);
}

INSTANTIATE_TEST_SUITE_P(Both, Options, testing::ValuesIn(kPrograms), CaseName());
// Combine pairs every program with every answer, so a new row in kAnswers is run for each program.
INSTANTIATE_TEST_SUITE_P(Both, Answers,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kAnswers)),
                         CaseName());
INSTANTIATE_TEST_SUITE_P(Both, Refusals,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kRefusals)),
                         CaseName());

}  // namespace
}  // namespace e2e
