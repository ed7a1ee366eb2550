#include "catalogues/catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "printer_table.h"

namespace {

template <unsigned N>
std::string Str(const ShortText<N>& t) {
  return std::string(reinterpret_cast<const char*>(t.chars), t.Length());
}

const CommandCatalogue& P22 = P2200xeCatalogue;
const CommandCatalogue& KX = KxP1180Catalogue;

// A printer of the table and its catalogue.
struct Printer {
  const CommandCatalogue* catalogue;
  const char* stem;
};
#define PRINTER_ROW(program, model, stem, dos, catalogue) {&catalogue, stem},
const Printer kPrinters[] = {PRINTERMENU_PRINTER_ROWS};
#undef PRINTER_ROW

std::string Hex(const ControlSequence& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t k = 0; k < bytes.Length(); ++k) {
    if (k > 0) s += ' ';
    s += digits[bytes.chars[k] >> 4];
    s += digits[bytes.chars[k] & 15];
  }
  return s;
}

// Every entry of every printer, its label and the exact bytes written, as
// its fixture gives them in --list form: the title row (a tab, the model),
// then number, label, bytes in hex.
TEST(Catalogues, EveryEntryHasItsLabelAndBytes) {
  for (const Printer& p : kPrinters) {
    const CommandCatalogue& c = *p.catalogue;
    std::ifstream list(std::string(FIXTURES) + "/" + p.stem + "_list.txt");
    ASSERT_TRUE(list.is_open()) << p.stem;
    std::string title;
    ASSERT_TRUE(std::getline(list, title));
    EXPECT_EQ(title, std::string("\t") + c.Model);
    int rows = 0;
    for (std::string line; std::getline(list, line);) {
      ++rows;
      SCOPED_TRACE(std::string(c.Model) + ": " + line);
      const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
      ASSERT_NE(tab2, std::string::npos);
      ASSERT_EQ(line.substr(0, tab1), std::to_string(rows)) << "numbered in order";
      const auto number = static_cast<uint8_t>(rows);
      EXPECT_EQ(Str(EntryLabel(c, number)), line.substr(tab1 + 1, tab2 - tab1 - 1));
      EXPECT_EQ(Hex(BuildSequence(c, number)), line.substr(tab2 + 1));
    }
    // The fixture covers the catalogue whole, and nothing lies beyond it.
    EXPECT_EQ(rows, c.Count) << c.Model;
    EXPECT_EQ(BuildSequence(c, static_cast<uint8_t>(c.Count + 1)).Length(), 0);
    EXPECT_EQ(EntryLabel(c, 0).Length(), 0);
  }
  EXPECT_EQ(P22.Count, 45);
  EXPECT_EQ(KX.Count, 42);
}

// A catalogue read from a file gives its entries' bytes as data: each
// entry's label and bytes are those given, and nothing lies outside 1..Count.
TEST(Catalogues, EntriesGivenAsDataAreTheirLabelsAndBytes) {
  const CatalogueEntry entries[] = {{1, "Reset", {}}, {2, "Top", {}}, {3, "Wide", {}}};
  const ControlSequence bytes[] = {"\x1b@", "\x0c", "\x1bW\x01"};
  const CommandCatalogue c = {"MINE", 2, entries, bytes};
  EXPECT_EQ(Str(EntryLabel(c, 1)), "Reset");
  EXPECT_EQ(Str(BuildSequence(c, 1)), "\x1b@");
  EXPECT_EQ(Str(EntryLabel(c, 2)), "Top");
  EXPECT_EQ(Str(BuildSequence(c, 2)), "\x0c");
  for (const uint8_t outside : {0, 3, 255}) {
    EXPECT_EQ(EntryLabel(c, outside).Length(), 0) << int{outside};
    EXPECT_EQ(BuildSequence(c, outside).Length(), 0) << int{outside};
  }
}

TEST(Catalogues, ModelsAreTheListTitles) {
  EXPECT_STREQ(P22.Model, "P2200XE");
  EXPECT_STREQ(KX.Model, "KX-P1180");
}

// An "On" and an "Off" entry of one printer function are one switch piece
// called with 1 and with 0.
TEST(Catalogues, OnAndOffEntriesShareOneSwitchPiece) {
  struct Pair {
    const CommandCatalogue* catalogue;
    int on, off;
  };
  const Pair pairs[] = {
      {&P22, 10, 11}, {&P22, 13, 14}, {&P22, 16, 15}, {&P22, 25, 26}, {&P22, 27, 28},
      {&P22, 29, 30}, {&P22, 31, 32}, {&P22, 33, 34}, {&P22, 35, 36}, {&P22, 37, 38},
      {&P22, 39, 40}, {&P22, 41, 43}, {&KX, 8, 9},    {&KX, 11, 12},  {&KX, 15, 16},
      {&KX, 21, 22},  {&KX, 23, 24},  {&KX, 25, 26},  {&KX, 27, 28},  {&KX, 29, 30},
      {&KX, 31, 32},  {&KX, 33, 34},  {&KX, 35, 36},  {&KX, 37, 39},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.catalogue->Model) + " entries " + std::to_string(p.on) + "/" +
                 std::to_string(p.off));
    const PieceCall& on = p.catalogue->Entries[p.on - 1].pieces[0];
    const PieceCall& off = p.catalogue->Entries[p.off - 1].pieces[0];
    ASSERT_NE(on.with_byte, nullptr);
    EXPECT_EQ(on.with_byte, off.with_byte);
    EXPECT_EQ(on.byte, 1);
    EXPECT_EQ(off.byte, 0);
  }
}

}  // namespace
