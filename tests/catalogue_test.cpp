#include "catalogues/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

template <unsigned N>
std::string Str(const ShortText<N>& t) {
  return std::string(reinterpret_cast<const char*>(t.chars), t.Length());
}

const CommandCatalogue& P22 = P2200xeCatalogue;
const CommandCatalogue& KX = KxP1180Catalogue;

struct EntryCase {
  const CommandCatalogue* catalogue;
  int number;
  const char* label;
  std::string bytes;
};

// Every entry of both printers: label and the exact bytes written.
const EntryCase kEntryCases[] = {
    {&P22, 1, "Form Feed", "\x0C"},
    {&P22, 2, "Line Feed", "\x0A"},
    {&P22, 3, "Reset Printer", "\x1C\x40"},
    {&P22, 4, "Cancel", "\x18"},
    {&P22, 5, "10 cpi", "\x1B\x50"},
    {&P22, 6, "12 cpi", "\x1B\x4D"},
    {&P22, 7, "12 cpi draft", {"\x1C\x53\x00\x1B\x78\x00\x1B\x4D", 8}},
    {&P22, 8, "12 cpi hi-speed draft", {"\x1C\x53\x01\x1B\x78\x00\x1B\x4D", 8}},
    {&P22, 9, "15 cpi", "\x1B\x67"},
    {&P22, 10, "17 cpi/Compressed On", "\x0F"},
    {&P22, 11, "Compressed Off", "\x12"},
    {&P22, 12, "20 cpi", "\x1B\x21\x05"},
    {&P22, 13, "IBM Graphics On", "\x1B\x74\x01"},
    {&P22, 14, "IBM Graphics Off", {"\x1B\x74\x00", 3}},
    {&P22, 15, "LQ", "\x1B\x78\x01"},
    {&P22, 16, "Draft", {"\x1B\x78\x00", 3}},
    {&P22, 17, "Courier", {"\x1B\x6B\x00", 3}},
    {&P22, 18, "ITC Souvenir 10", "\x1B\x78\x01\x1B\x50\x1B\x6B\x0F"},
    {&P22, 19, "Fast Focus 10", "\x1B\x78\x01\x1B\x50\x1B\x6B\x32"},
    {&P22, 20, "Fast Focus 12", "\x1B\x78\x01\x1B\x4D\x1B\x6B\x33"},
    {&P22, 21, "Prestige Elite 12", "\x1B\x78\x01\x1B\x6B\x13"},
    {&P22, 22, "Helvetica 10 point PS", "\x1B\x78\x01\x1B\x70\x01\x1B\x6B\x10"},
    {&P22, 23, "Times 10 point PS", "\x1B\x78\x01\x1B\x70\x01\x1B\x6B\x12"},
    {&P22, 24, "Bold PS", "\x1B\x78\x01\x1B\x70\x01\x1B\x6B\x22"},
    {&P22, 25, "Italics On", "\x1B\x34"},
    {&P22, 26, "Italics Off", "\x1B\x35"},
    {&P22, 27, "Double High On", "\x1C\x56\x01"},
    {&P22, 28, "Double High Off", {"\x1C\x56\x00", 3}},
    {&P22, 29, "Double Wide On", "\x1B\x57\x01"},
    {&P22, 30, "Double Wide Off", {"\x1B\x57\x00", 3}},
    {&P22, 31, "PS On", "\x1B\x70\x01"},
    {&P22, 32, "PS Off", {"\x1B\x70\x00", 3}},
    {&P22, 33, "Emphasized On", "\x1B\x45"},
    {&P22, 34, "Emphasized Off", "\x1B\x46"},
    {&P22, 35, "Underlined On", "\x1B\x2D\x01"},
    {&P22, 36, "Underlined Off", {"\x1B\x2D\x00", 3}},
    {&P22, 37, "Double-Strike On", "\x1B\x47"},
    {&P22, 38, "Double-Strike Off", "\x1B\x48"},
    {&P22, 39, "Skip Perf On", "\x1B\x4E\x04"},
    {&P22, 40, "Skip Perf Off", "\x1B\x4F"},
    {&P22, 41, "Subscript On", "\x1B\x53\x01"},
    {&P22, 42, "Superscript On", {"\x1B\x53\x00", 3}},
    {&P22, 43, "Sub/Superscript Off", "\x1B\x54"},
    {&P22, 44, "8 lpi", "\x1B\x30"},
    {&P22, 45, "6 lpi", "\x1B\x32"},

    {&KX, 1, "Form Feed", "\x0C"},
    {&KX, 2, "Line Feed", "\x0A"},
    {&KX, 3, "Reset Printer", "\x1B\x40"},
    {&KX, 4, "Cancel", "\x18"},
    {&KX, 5, "10 cpi", "\x1B\x50"},
    {&KX, 6, "12 cpi", "\x1B\x4D"},
    {&KX, 7, "15 cpi", "\x1B\x67"},
    {&KX, 8, "17 cpi (compressed) On", "\x0F"},
    {&KX, 9, "Compressed Off", "\x12"},
    {&KX, 10, "20 cpi", "\x1B\x4D\x0F"},
    {&KX, 11, "IBM Graphics On", "\x1B\x74\x01"},
    {&KX, 12, "IBM Graphics Off", {"\x1B\x74\x00", 3}},
    {&KX, 13, "IBM Char Set 1", "\x1B\x37"},
    {&KX, 14, "IBM Char Set 2", "\x1B\x36"},
    {&KX, 15, "NLQ On", "\x1B\x78\x01"},
    {&KX, 16, "NLQ Off", {"\x1B\x78\x00", 3}},
    {&KX, 17, "NLQ Courier", {"\x1B\x6B\x00", 3}},
    {&KX, 18, "NLQ Sans Serif", "\x1B\x6B\x01"},
    {&KX, 19, "NLQ Prestige", "\x1B\x6B\x03"},
    {&KX, 20, "NLQ Bold PS", "\x1B\x6B\x03"},
    {&KX, 21, "Italics On", "\x1B\x34"},
    {&KX, 22, "Italics Off", "\x1B\x35"},
    {&KX, 23, "Double High On", "\x1B\x77\x01"},
    {&KX, 24, "Double High Off", {"\x1B\x77\x00", 3}},
    {&KX, 25, "Double Wide On", "\x1B\x57\x01"},
    {&KX, 26, "Double Wide Off", {"\x1B\x57\x00", 3}},
    {&KX, 27, "PS On", "\x1B\x70\x01"},
    {&KX, 28, "PS Off", {"\x1B\x70\x00", 3}},
    {&KX, 29, "Emphasized On", "\x1B\x45"},
    {&KX, 30, "Emphasized Off", "\x1B\x46"},
    {&KX, 31, "Underlined On", "\x1B\x2D\x01"},
    {&KX, 32, "Underlined Off", {"\x1B\x2D\x00", 3}},
    {&KX, 33, "Double-Strike On", "\x1B\x47"},
    {&KX, 34, "Double-Strike Off", "\x1B\x48"},
    {&KX, 35, "Skip Perf On", "\x1B\x4E\x08"},
    {&KX, 36, "Skip Perf Off", "\x1B\x4F"},
    {&KX, 37, "Subscript On", "\x1B\x53\x01"},
    {&KX, 38, "Superscript On", {"\x1B\x53\x00", 3}},
    {&KX, 39, "Sub/Superscript Off", "\x1B\x54"},
    {&KX, 40, "8 lpi", "\x1B\x30"},
    {&KX, 41, "7/72\" spacing", "\x1B\x31"},
    {&KX, 42, "6 lpi", "\x1B\x32"},
};

TEST(Catalogues, EveryEntryHasItsLabelAndBytes) {
  ASSERT_EQ(std::size(kEntryCases), 87u);
  std::set<std::pair<const CommandCatalogue*, int>> seen;
  for (const EntryCase& c : kEntryCases) {
    SCOPED_TRACE(std::string(c.catalogue->Model) + " entry " + std::to_string(c.number));
    const auto number = static_cast<uint8_t>(c.number);
    EXPECT_EQ(Str(EntryLabel(*c.catalogue, number)), c.label);
    EXPECT_EQ(Str(BuildSequence(*c.catalogue, number)), c.bytes);
    EXPECT_TRUE(seen.insert({c.catalogue, c.number}).second) << "listed twice";
  }
  // The table above covers each catalogue whole, and nothing lies beyond it.
  EXPECT_EQ(P22.Count, 45);
  EXPECT_EQ(KX.Count, 42);
  EXPECT_EQ(seen.size(), size_t{P22.Count} + KX.Count);
  EXPECT_EQ(BuildSequence(P22, 46).Length(), 0);
  EXPECT_EQ(EntryLabel(KX, 0).Length(), 0);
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
