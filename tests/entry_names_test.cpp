// The names --send takes for an entry: its number, its label whole or a
// beginning no other label shares, case aside; and what a refusal names.
#include "apps/options/entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogues/catalogue.h"
#include "tests/support/test_case.h"

namespace {

// Labels that share beginnings, one that is a beginning of others, two that
// differ only in case, a digit at the start.
const CatalogueEntry kEntries[] = {
    {1, "Draft", {}},      {2, "Draft Fast", {}},  {3, "LQ", {}},
    {4, "Italics On", {}}, {5, "Italics Off", {}}, {6, "10 cpi", {}},
    {7, "Double", {}},     {8, "DOUBLE", {}},      {9, "Bold", {}},
};
// Zeroed sequences, one per entry: the results expected below rest on numbers and labels alone.
const ControlSequence kBytes[9] = {};
// The 9 is the length of both arrays and must change with them. The cases with "12" and the
// refusal's "1 to 9" depend on it too.
const CommandCatalogue kCatalogue = {"TEST", 9, kEntries, kBytes};

// What one argument must give. A found entry has a number and no candidates; with number 0,
// `ambiguous` tells whether the candidates are labels the argument fits equally well or only near
// misses.
struct Case {
  const char* name;
  const char* arg;
  uint8_t number;  // 0: none
  bool ambiguous;
  std::vector<uint8_t> candidates;
};

// Digits alone are read as a number, so "10" is past the last entry and does not fall back to "10
// cpi", while "10 CPI" is a label. 4294967299 is 2^32 + 3: cut to 32 bits it would wrongly find
// entry 3.
const Case kCases[] = {
    {"a_number", "3", 3, false, {}},
    {"a_number_with_a_leading_zero", "03", 3, false, {}},
    {"number_0", "0", 0, false, {}},
    {"a_number_past_the_last", "12", 0, false, {}},
    {"a_huge_number", "4294967299", 0, false, {}},
    {"digits_are_never_a_labels_beginning", "10", 0, false, {}},
    {"a_whole_label", "LQ", 3, false, {}},
    {"any_case", "lq", 3, false, {}},
    {"a_whole_label_beats_its_beginning_of_others", "draft", 1, false, {}},
    {"a_unique_beginning", "Draft F", 2, false, {}},
    {"a_beginning_of_two", "Italics O", 0, true, {4, 5}},
    {"the_same_label_twice_but_for_case", "double", 0, true, {7, 8}},
    {"a_label_with_a_digit_first", "10 CPI", 6, false, {}},
    {"a_typo_names_the_closest", "Drat", 0, false, {1, 2}},
    {"a_beginning_typo", "Italcs", 0, false, {4, 5}},
    {"nothing_near", "zzzzzz", 0, false, {}},
    {"empty", "", 0, false, {}},
    {"a_space_more_is_no_label", "LQ ", 0, false, {3}},
};

class EntryNames : public testing::TestWithParam<Case> {};

TEST_P(EntryNames, FindEntry) {
  const Case& c = GetParam();
  const options::EntryMatch match = options::FindEntry(kCatalogue, c.arg);
  EXPECT_EQ(match.number, c.number);
  EXPECT_EQ(match.ambiguous, c.ambiguous);
  // Vectors compare in order, so the candidates must also come in the order listed.
  EXPECT_EQ(match.candidates, c.candidates);
}

INSTANTIATE_TEST_SUITE_P(Names, EntryNames, testing::ValuesIn(kCases), tests::CaseName());

// Each refusal is built from the match found for the same argument, and its wording follows that
// match: near misses, several fits, a number out of range, or nothing close.
TEST(EntryRefusal, NamesTheArgumentAndWhatItCouldBe) {
  EXPECT_EQ(options::EntryRefusal(kCatalogue, "Drat", options::FindEntry(kCatalogue, "Drat")),
            "no entry 'Drat'; the closest: 'Draft' (1), 'Draft Fast' (2)");
  EXPECT_EQ(
      options::EntryRefusal(kCatalogue, "Italics O", options::FindEntry(kCatalogue, "Italics O")),
      "'Italics O' could be 'Italics On' (4), 'Italics Off' (5)");
  EXPECT_EQ(options::EntryRefusal(kCatalogue, "12", options::FindEntry(kCatalogue, "12")),
            "no entry '12' (the entries are 1 to 9)");
  EXPECT_EQ(options::EntryRefusal(kCatalogue, "zzzzzz", options::FindEntry(kCatalogue, "zzzzzz")),
            "no entry 'zzzzzz'");
}

}  // namespace
