// The catalogue file's form: what --list writes reads back as the same
// catalogue, what a user may write in an editor is taken, and every broken
// file is refused naming its line and what is wrong.
#include "apps/catalogue_file/catalogue_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/catalogue_file/catalogue_form.h"
#include "printer_table.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_case.h"

namespace {

using catalogue_file::CatalogueText;
using catalogue_file::LoadedCatalogue;
using catalogue_file::ReadCatalogue;

// Copies by length, not up to a terminator, so a 00 byte inside a command's sequence is kept and
// compared.
template <unsigned N>
std::string Str(const ShortText<N>& t) {
  return std::string(reinterpret_cast<const char*>(t.chars), t.Length());
}

// A catalogue as its entries' labels and bytes, to compare two.
struct Listed {
  std::string title;
  // The two run in step: labels[k] and bytes[k] belong to entry k + 1.
  std::vector<std::string> labels, bytes;
  // Compares the title and both vectors, lengths included, so a lost or extra entry is a
  // difference too.
  bool operator==(const Listed&) const = default;
};

// Copies a catalogue out into strings of its own, so the result can outlive the catalogue it came
// from.
Listed Of(const CommandCatalogue& c) {
  Listed listed{c.Model, {}, {}};
  // Entries count from 1. The counter is wider than the uint8_t the calls take: with 255 entries
  // it must reach 256 to end the loop, where a uint8_t would wrap to 0 and go on for ever.
  for (unsigned i = 1; i <= c.Count; ++i) {
    listed.labels.push_back(Str(EntryLabel(c, static_cast<uint8_t>(i))));
    listed.bytes.push_back(Str(BuildSequence(c, static_cast<uint8_t>(i))));
  }
  return listed;
}

// GoogleTest finds this by its name and argument type, and uses it to show a Listed when a
// comparison fails.
void PrintTo(const Listed& l, std::ostream* os) {
  *os << "title '" << l.title << "', " << l.labels.size() << " entries";
  for (size_t k = 0; k < l.labels.size(); ++k) *os << "\n  " << l.labels[k];
}

// The text read, or the error.
struct Outcome {
  bool read = false;
  Listed listed;
  std::string error;
};

// Parses text held in memory under the fixed name "mine.txt", which is why the expected messages
// below begin with it. The loaded catalogue ends with this call; only the copy in the outcome is
// handed back.
Outcome Read(const std::string& text) {
  LoadedCatalogue loaded;
  Outcome outcome;
  outcome.read = ReadCatalogue("mine.txt", text, loaded, outcome.error);
  // After a refusal listed stays empty, and only the error tells anything.
  if (outcome.read) outcome.listed = Of(loaded.Catalogue());
  return outcome;
}

// Joins the copies with nothing between them, so a separator belongs in the text itself; zero
// times gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// Each row of the printer table shrinks to the address of its catalogue and a comma, which makes
// the table the array's initializer. A printer added to the table is thus tested with no change
// here.
#define PRINTER_ROW(program, model, stem, dos, catalogue) &catalogue,
const CommandCatalogue* const kBuiltIn[] = {PRINTERMENU_PRINTER_ROWS};
#undef PRINTER_ROW

// What --list writes of a built-in printer is a catalogue file of the same
// title, labels and bytes; written again, it is the same text.
TEST(CatalogueFile, ListOfEachPrinterReadsBackTheSame) {
  for (const CommandCatalogue* printer : kBuiltIn) {
    SCOPED_TRACE(printer->Model);
    const std::string text = CatalogueText(*printer);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the text.
    EXPECT_EQ(text.rfind(std::string("\t") + printer->Model + "\n", 0), 0u)
        << "the title row first";
    LoadedCatalogue loaded;
    std::string error;
    // An assertion that fails here ends the whole test, so the printers after this one are not
    // tried.
    ASSERT_TRUE(ReadCatalogue("list.txt", text, loaded, error)) << error;
    EXPECT_EQ(Of(loaded.Catalogue()), Of(*printer));
    // Equal entries alone would not show a change of layout; comparing the text again does.
    EXPECT_EQ(CatalogueText(loaded.Catalogue()), text);
  }
}

// A catalogue with no title writes no title row.
TEST(CatalogueFile, NoTitleNoTitleRow) {
  const Outcome read = Read("1\tForm Feed\t0C\n");
  ASSERT_TRUE(read.read) << read.error;
  EXPECT_EQ(read.listed.title, "");
  // Read gives back only copied strings, while CatalogueText needs a catalogue, so the same text
  // is loaded a second time.
  LoadedCatalogue loaded;
  std::string error;
  ASSERT_TRUE(ReadCatalogue("mine.txt", "1\tForm Feed\t0C\n", loaded, error));
  EXPECT_EQ(CatalogueText(loaded.Catalogue()), "1\tForm Feed\t0C\n");
}

// Labels beyond ASCII are code page 437 in the list and UTF-8 in the file,
// both ways; 255, a blank, is written as the no-break space.
TEST(CatalogueFile, CodePage437LabelsAreUtf8InTheFile) {
  // The literals are split because a hex escape takes in every hex digit after it: unsplit, \xA7
  // would swallow the "ade" of "Façade", and \xA0 the "50" of "50%".
  const std::string text =
      "\tCaf\xC3\xA9 \xE2\x88\x9A\n"  // "Café √"
      "1\t\xE2\x96\xBA Fa\xC3\xA7"
      "ade\t0C\n"  // "► Façade"
      "2\t\xC2\xA0"
      "50%\t1B\n";  // NBSP "50%"
  const Outcome read = Read(text);
  ASSERT_TRUE(read.read) << read.error;
  // Each character becomes one byte: C3 A9 (é) reads as 82h and E2 88 9A (√) as FBh.
  EXPECT_EQ(read.listed.title, "Caf\x82 \xFB");
  // The parentheses keep the macro from splitting its arguments at the commas between the braces.
  EXPECT_EQ(read.listed.labels, (std::vector<std::string>{"\x10 Fa\x87"
                                                          "ade",
                                                          "\xFF"
                                                          "50%"}));
  LoadedCatalogue loaded;
  std::string error;
  ASSERT_TRUE(ReadCatalogue("mine.txt", text, loaded, error));
  // This holds byte for byte because the text is already in the form the writer uses: numbered
  // from 1, one tab between columns, two upper-case digits a byte.
  EXPECT_EQ(CatalogueText(loaded.Catalogue()), text);
}

// What a user may write in an editor: each case reads as the catalogue
// "Mine" of Reset (1B 40) and Top of form (0C).
const tests::TestCase<std::string, bool> kTaken[] = {
    {"\tMine\n1\tReset\t1B 40\n2\tTop of form\t0C\n", true, "as_list_writes_it"},
    {"\tMine\r\n1\tReset\t1B 40\r\n2\tTop of form\t0C\r\n", true, "crlf_line_ends"},
    {"\xEF\xBB\xBF\tMine\n1\tReset\t1B 40\n2\tTop of form\t0C\n", true, "byte_order_mark"},
    {"\tMine\n1\tReset\t1B 40\n2\tTop of form\t0C", true, "no_last_line_end"},
    {"# my printer\n\n  # indented comment\n\tMine\n\n1\tReset\t1B 40\n \t \n2\tTop of form\t0C\n",
     true, "comments_and_blank_lines"},
    {"\tReset\t1B 40\n\tTop of form\t0C\n\tMine\n", true, "no_numbers_title_last"},
    {"\tMine\n7\tReset\t1B 40\n7\tTop of form\t0C\n", true, "numbers_not_read"},
    {"\tMine\n 1 \tReset\t1B 40\n2\tTop of form\t0C\n", true, "spaces_around_the_number"},
    {"\tMine\n1\t\tReset\t\t\t1B 40\n2\tTop of form\t\t0C\n", true, "tabs_lining_up_columns"},
    {"\tMine\n1\tReset\t1b  40 \n2\tTop of form\tC\n", true, "lower_case_one_digit_spaces"},
};

TEST(CatalogueFile, WhatAnEditorMayWriteIsTaken) {
  // The @ is byte 40h and no hex digit, so "\x1b@" needs no split. Every row must come to these
  // two entries in this order, even where both are numbered 7 or where 0C is written as a lone C.
  const Listed mine{"Mine", {"Reset", "Top of form"}, {"\x1b@", "\x0c"}};
  for (const auto& c : kTaken) {
    SCOPED_TRACE(c.name);
    const Outcome read = Read(c.in);
    ASSERT_TRUE(read.read) << read.error;
    EXPECT_EQ(read.listed, mine);
  }
}

// The limits are the list's: 255 entries, labels of 40 characters, titles
// of 15, 255 bytes; each is taken whole.
TEST(CatalogueFile, TheListsLimitsAreTaken) {
  // 254 times "FF " and a last "FF" make 255 bytes with no space left at the end.
  const std::string title(15, 'T'), label(40, 'L'), bytes = Repeat("FF ", 254) + "FF";
  // All 255 lines carry the number 1, which does no harm since an entry's place comes from its
  // order in the file.
  const Outcome read = Read("\t" + title + "\n" + Repeat("1\t" + label + "\t" + bytes + "\n", 255));
  ASSERT_TRUE(read.read) << read.error;
  EXPECT_EQ(read.listed.title, title);
  ASSERT_EQ(read.listed.labels.size(), 255u);
  // Index 254 is entry 255, the last one, where a limit one too low would show.
  EXPECT_EQ(read.listed.labels[254], label);
  EXPECT_EQ(read.listed.bytes[254], std::string(255, '\xFF'));
}

// Broken files: each refused with "mine.txt:LINE: " and what is wrong.
struct Broken {
  const char* name;
  // A std::string, since the "nul" case has a 00 byte in the middle: it is built with its length,
  // 8, and a plain C string would stop after "1", tab, "A".
  std::string text;
  std::string error;  // the whole message
};

// Lines and columns count from 1, and a tab is one column: in "2<TAB>Caf" the f is column 5, so
// the stray E9 after it is reported at column 6. Comment and blank lines count as lines. Label
// length is in characters, so 41 times é, 82 bytes, is reported as 41. A file with no entries has
// no line to blame, and its message gives the name alone.
const Broken kBroken[] = {
    {"empty", "",
     "mine.txt: no entries: a catalogue lists 1 to 255 commands, one a line, "
     "NUMBER<TAB>LABEL<TAB>BYTES"},
    {"title_and_comments_only", "# mine\n\tMine\n\n",
     "mine.txt: no entries: a catalogue lists 1 to 255 commands, one a line, "
     "NUMBER<TAB>LABEL<TAB>BYTES"},
    {"no_tab", "\tMine\n1 Form Feed 0C\n",
     "mine.txt:2: no tab: a line is NUMBER<TAB>LABEL<TAB>BYTES, or <TAB>TITLE"},
    {"tabs_made_spaces", "1    Form Feed    0C\n",
     "mine.txt:1: no tab: a line is NUMBER<TAB>LABEL<TAB>BYTES, or <TAB>TITLE (an editor may have "
     "made the tabs spaces)"},
    {"label_in_the_number_column", "Form Feed\t0C\n",
     "mine.txt:1: 'Form Feed' is not an entry number: a line is NUMBER<TAB>LABEL<TAB>BYTES, or "
     "<TAB>TITLE (the number may be left out)"},
    {"number_not_ascii", "\xC2\xB9\tA\t0C\n",
     "mine.txt:1: '\xC2\xB9' (U+00B9) is not an entry number: a line is "
     "NUMBER<TAB>LABEL<TAB>BYTES, or <TAB>TITLE (the number may be left out)"},
    {"no_label", "1\t\n", "mine.txt:1: the label is blank"},
    {"blank_label", "1\t   \t0C\n", "mine.txt:1: the label is blank"},
    {"label_too_long", "1\t" + std::string(41, 'L') + "\t0C\n",
     "mine.txt:1: the label is 41 characters long; 40 fit"},
    {"label_too_long_in_characters_not_bytes", "1\t" + Repeat("\xC3\xA9", 41) + "\t0C\n",
     "mine.txt:1: the label is 41 characters long; 40 fit"},
    {"label_outside_code_page_437",
     "1\tA\xC4\x81"
     "b\t0C\n",
     "mine.txt:1: the label's character '\xC4\x81' (U+0101) is not in code page 437, which the "
     "list shows"},
    {"label_invisible_character",
     "1\tA\xE2\x80\xAE"
     "b\t0C\n",
     "mine.txt:1: the label's character U+202E is not in code page 437, which the list shows"},
    {"no_bytes", "1\tForm Feed\n",
     "mine.txt:1: the entry has no bytes: a line is NUMBER<TAB>LABEL<TAB>BYTES, or <TAB>TITLE"},
    {"blank_bytes", "1\tForm Feed\t  \n",
     "mine.txt:1: the entry has no bytes: a line is NUMBER<TAB>LABEL<TAB>BYTES, or <TAB>TITLE"},
    {"not_hex", "1\tA\t1B 4G\n",
     "mine.txt:1: '4G' is not a byte: each is one or two hex digits, apart by spaces (1B 78 01)"},
    {"bytes_run_together", "1\tA\t1B78\n",
     "mine.txt:1: '1B78' is not a byte: each is one or two hex digits, apart by spaces (1B 78 "
     "01)"},
    {"c_hex", "1\tA\t0x1B\n",
     "mine.txt:1: '0x1B' is not a byte: each is one or two hex digits, apart by spaces (1B 78 "
     "01)"},
    {"comment_after_bytes", "1\tA\t0C # form feed\n",
     "mine.txt:1: '#' is not a byte: each is one or two hex digits, apart by spaces (1B 78 01); a "
     "comment is a line of its own, beginning with '#'"},
    {"byte_not_ascii", "1\tA\t1B \xEF\xBC\x91\n",
     "mine.txt:1: '\xEF\xBC\x91' (U+FF11) is not a byte: each is one or two hex digits, apart by "
     "spaces (1B 78 01)"},
    {"too_many_bytes", "1\tA\t" + Repeat("00 ", 256) + "\n", "mine.txt:1: more than 255 bytes"},
    {"too_many_entries", Repeat("\tA\t0C\n", 256),
     "mine.txt:256: a 256th entry: at most 255 fit in the list"},
    {"title_too_long", "\t" + std::string(16, 'T') + "\n1\tA\t0C\n",
     "mine.txt:1: the title is 16 characters long; 15 fit"},
    {"title_outside_code_page_437",
     "\t\xE2\x82\xAC"
     "1\n1\tA\t0C\n",
     "mine.txt:1: the title's character '\xE2\x82\xAC' (U+20AC) is not in code page 437, which "
     "the list shows"},
    {"second_title", "\tMine\n1\tA\t0C\n\tTheirs\n",
     "mine.txt:3: a second title: the title is on line 1 (an entry has bytes)"},
    {"not_utf8", "1\tA\t0C\n2\tCaf\xE9\t0C\n",
     "mine.txt:2: not UTF-8 text at column 6 (save the file as UTF-8)"},
    {"overlong_utf8", "1\t\xC0\xAF\t0C\n",
     "mine.txt:1: not UTF-8 text at column 3 (save the file as UTF-8)"},
    {"cut_utf8_at_the_end", "1\tA\t0C\n2\tB\t0C\xE2\x82",
     "mine.txt:2: not UTF-8 text at column 7 (save the file as UTF-8)"},
    {"control_character", "1\tA\x07\t0C\n", "mine.txt:1: a control character (U+0007) at column 4"},
    {"nul", std::string("1\tA\0\t0C\n", 8), "mine.txt:1: a control character (U+0000) at column 4"},
    {"escape_in_the_label", "1\t\x1b[7mA\t0C\n",
     "mine.txt:1: a control character (U+001B) at column 3"},
    {"carriage_return_inside", "1\tA\rB\t0C\n", "mine.txt:1: a carriage return at column 4"},
    {"old_mac_line_ends", "1\tA\t0C\r2\tB\t0C\r", "mine.txt:1: a carriage return at column 7"},
    {"lines_counted_with_crlf_and_comments", "# x\r\n\r\n\tMine\r\n1\tA\t0C\r\n2\tB\tGG\r\n",
     "mine.txt:5: 'GG' is not a byte: each is one or two hex digits, apart by spaces (1B 78 01)"},
};

class BrokenFile : public testing::TestWithParam<Broken> {};

// Neither check stops the test, so a file wrongly taken also shows how its message differs. The
// message is compared whole, so a change of wording must be made in the table too.
TEST_P(BrokenFile, IsRefusedNamingItsLine) {
  const Broken& c = GetParam();
  const Outcome read = Read(c.text);
  EXPECT_FALSE(read.read);
  EXPECT_EQ(read.error, c.error);
}

// Each row of kBroken becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(All, BrokenFile, testing::ValuesIn(kBroken), tests::CaseName());

// A file that cannot be read, or that is far too large to be a catalogue,
// is refused by its name, as given.
TEST(CatalogueFile, AFileThatCannotBeReadIsRefusedByName) {
  tests::TempDir dir;
  const std::string missing = dir.Path() + "/missing.txt";
  const std::string large = dir.Path() + "/large.txt";
  // A line is 1023 '#' and a line end, 1024 bytes; 1025 of them are 1,049,600 bytes, 1024 more
  // than 1 MiB. The temporary stream is closed at the end of the statement, so the file is
  // complete before it is opened below.
  std::ofstream(large, std::ios::binary) << Repeat(std::string(1023, '#') + "\n", 1025);
  // On Linux fopen opens a directory for reading and only the read fails, so that case says
  // "cannot read" where the missing file says "cannot open". The messages carry the name "shown"
  // and not the path.
  const tests::TestCase<std::string, std::string> kCases[] = {
      {missing, "shown: cannot open the catalogue: No such file or directory", "missing"},
      {dir.Path(), "shown: cannot read the catalogue: Is a directory", "a_directory"},
      {large, "shown: larger than 1 MiB: not a catalogue file", "too_large"},
  };
  tests::ExpectEach(kCases, [](const std::string& path) {
    LoadedCatalogue loaded;
    std::string error;
    // The missing file arrives as a null pointer, so the loader has to take null and word the
    // error itself.
    EXPECT_FALSE(
        catalogue_file::LoadCatalogueFile(std::fopen(path.c_str(), "rb"), "shown", loaded, error));
    // A refused file must leave no entries behind in the catalogue.
    EXPECT_EQ(loaded.Count(), 0u);
    return error;
  });
}

// The entry comes after 400 comment lines of 101 bytes, 40,400 in all. As 101 divides no power of
// two, a block's end falls inside a line: a read of 4096 bytes, say, would stop 56 bytes into the
// 41st.
TEST(CatalogueFile, AFileIsReadWhole) {
  tests::TempDir dir;
  const std::string path = dir.Path() + "/mine.txt";
  // Longer than one read, so that the lines across a read's end are whole.
  std::ofstream(path, std::ios::binary)
      << Repeat("# " + std::string(98, '-') + "\n", 400) << "\tMine\n1\tReset\t1B 40\n";
  LoadedCatalogue loaded;
  std::string error;
  ASSERT_TRUE(
      catalogue_file::LoadCatalogueFile(std::fopen(path.c_str(), "rb"), "mine.txt", loaded, error))
      << error;
  // Comments add nothing: one title and one entry are left. The parentheses again guard the commas
  // from the macro.
  EXPECT_EQ(Of(loaded.Catalogue()), (Listed{"Mine", {"Reset"}, {"\x1b@"}}));
}

// The example files the package installs are catalogues: each read whole,
// with a title, within the list's limits.
TEST(CatalogueFile, TheExamplesAreCatalogues) {
  // Counted because an empty directory would otherwise pass without a single check.
  int examples = 0;
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/catalogues/files")) {
    // Names the file in any failure below, since the loop takes whatever the directory holds;
    // anything in it that is not a catalogue fails the test.
    SCOPED_TRACE(file.path().string());
    ++examples;
    LoadedCatalogue loaded;
    std::string error;
    ASSERT_TRUE(catalogue_file::LoadCatalogueFile(std::fopen(file.path().c_str(), "rb"),
                                                  file.path().filename().string(), loaded, error))
        << error;
    EXPECT_TRUE(loaded.HasTitle());
    // A floor well under the limit of 255: an example cut down to a few commands fails here.
    EXPECT_GE(loaded.Count(), 20u);
  }
  EXPECT_GE(examples, 1);
}

}  // namespace
