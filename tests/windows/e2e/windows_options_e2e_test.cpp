// p2200menu.exe and kx1180menu.exe on the command line under wine, with no
// console or terminal (a new session, standard input /dev/null), as a batch
// file or a script meets them: --help, /?, --version, --list in a pipe and
// in a file, the refusal of anything else; none of them touches LPT1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_run.h"
#include "tests/windows/e2e/wine_paths.h"

namespace e2e {
namespace {

// Wine's own start-up comes before the answer.
constexpr int kStartMs = 20000;

// A run of the program's options in a new session with no terminal, LPT1
// naming a file that must never be made.
class Answer {
 public:
  Answer(const MenuProgram& p, const std::vector<std::string>& args,
         const std::string& out_file = "") {
    std::vector<std::string> argv = {Env("WINE"), p.path};
    if (!out_file.empty()) {  // standard output a file, as "> list.txt" makes it
      argv = {"/bin/sh",   "-c",     "f=$1; shift; exec \"$0\" \"$@\" > \"$f\"",
              Env("WINE"), out_file, p.path};
    }
    argv.insert(argv.end(), args.begin(), args.end());
    lpt1_ = dir_.Path() + "/lpt1.out";
    run = RunDetached(
        argv, {{"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}, {"LPT1", "Z:" + lpt1_}},
        kStartMs);
  }
  bool Lpt1Made() const { return FileExists(lpt1_); }

  DetachedRun run;

 private:
  TempDir dir_;
  std::string lpt1_;
};

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Windows text: every line ends in CR LF.
bool EveryLineCrLf(const std::string& text) {
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
  }
  return !text.empty() && text.back() == '\n';
}

std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class WineOptions : public testing::TestWithParam<MenuProgram> {};

TEST_P(WineOptions, ListInAPipeIsThePosixListWithWindowsLineEnds) {
  const MenuProgram& p = GetParam();
  Answer answer(p, {"--list"});
  const DetachedRun& run = answer.run;
  ASSERT_TRUE(run.ending.exited) << run.err;
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(EveryLineCrLf(run.out)) << run.out;
  EXPECT_EQ(WithoutCr(run.out), ReadFile(std::string(FIXTURES) + "/" + p.list));
  EXPECT_EQ(Lines(run.out), p.catalogue->Count + 1);  // the title row, the entries
  EXPECT_FALSE(answer.Lpt1Made());
}

TEST_P(WineOptions, ListIntoAFileIsThePosixListWithWindowsLineEnds) {
  const MenuProgram& p = GetParam();
  TempDir dir;
  const std::string file = dir.Path() + "/list.txt";
  Answer answer(p, {"--list"}, file);
  const DetachedRun& run = answer.run;
  ASSERT_TRUE(run.ending.exited) << run.err;
  EXPECT_EQ(run.ending.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  const std::string list = ReadFile(file);
  EXPECT_TRUE(EveryLineCrLf(list)) << list;
  EXPECT_EQ(WithoutCr(list), ReadFile(std::string(FIXTURES) + "/" + p.list));
  EXPECT_FALSE(answer.Lpt1Made());
}

TEST_P(WineOptions, HelpAndSlashQuestionMarkGiveTheWindowsHelp) {
  const MenuProgram& p = GetParam();
  Answer help(p, {"--help"});
  ASSERT_TRUE(help.run.ending.exited) << help.run.err;
  EXPECT_EQ(help.run.ending.code, 0) << help.run.err;
  EXPECT_EQ(help.run.err, "");
  EXPECT_TRUE(EveryLineCrLf(help.run.out));
  const std::string text = WithoutCr(help.run.out);
  EXPECT_EQ(text.rfind(std::string("Usage: ") + p.name + " ", 0), 0u) << text;
  EXPECT_GE(Lines(text), 20);
  EXPECT_LE(Lines(text), 40);
  // Windows' own forms of LPT1; the settings that hold there.
  for (const char* word : {"\\\\.\\LPT1", "printer:NAME", "socket://HOST[:PORT]", "|COMMAND",
                           "--list", "--version", "VPC_LPT1_TIMEOUT", "255", "console"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " missing from\n" << text;
  }
  for (const char* word : {"/dev/lp0", "cups:", "VPC_TRACE", "man "}) {
    EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_FALSE(help.Lpt1Made());

  Answer slash(p, {"/?"});
  ASSERT_TRUE(slash.run.ending.exited);
  EXPECT_EQ(slash.run.ending.code, 0) << slash.run.err;
  EXPECT_EQ(slash.run.out, help.run.out);
}

TEST_P(WineOptions, VersionIsNameAndProjectVersion) {
  const MenuProgram& p = GetParam();
  Answer answer(p, {"--version"});
  ASSERT_TRUE(answer.run.ending.exited);
  EXPECT_EQ(answer.run.ending.code, 0) << answer.run.err;
  EXPECT_EQ(answer.run.out, std::string(p.name) + " " + PRINTERMENU_VERSION + "\r\n");
  EXPECT_EQ(answer.run.err, "");
}

// Arguments it does not take: one line on standard error, exit 1.
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* shown;
};

const Refusal kRefusals[] = {
    {"unknown_option", {"--bogus"}, "'--bogus'"},
    {"a_word", {"file.txt"}, "'file.txt'"},
    {"a_slash_option", {"/h"}, "'/h'"},
    {"after_a_good_option", {"--list", "extra"}, "'extra'"},
    {"two_options", {"/?", "--version"}, "'--version'"},
    // A path as typed, a name beyond ASCII in the code page a pipe is read
    // in (wine's ANSI code page, 1252, with no console).
    {"a_windows_path", {"C:\\caf\u00e9\\x"}, "'C:\\caf\xe9\\x'"},
};

class WineRefusals : public testing::TestWithParam<std::tuple<MenuProgram, Refusal>> {};

TEST_P(WineRefusals, OneLineOnStandardErrorAndExit1) {
  const auto& [p, c] = GetParam();
  Answer answer(p, c.args);
  const DetachedRun& run = answer.run;
  ASSERT_TRUE(run.ending.exited);
  EXPECT_EQ(run.ending.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind(std::string(p.name) + ": ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(std::string("Try '") + p.name + " --help'"), std::string::npos) << run.err;
  EXPECT_FALSE(answer.Lpt1Made());
}

INSTANTIATE_TEST_SUITE_P(Both, WineOptions, testing::ValuesIn(kPrograms), CaseName());
INSTANTIATE_TEST_SUITE_P(Both, WineRefusals,
                         testing::Combine(testing::ValuesIn(kPrograms),
                                          testing::ValuesIn(kRefusals)),
                         CaseName());

}  // namespace
}  // namespace e2e
