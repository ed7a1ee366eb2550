// The printers' table (cmake/printers.cmake) and what it names agree: each
// row's catalogue has the row's model, the program files made from it name
// that catalogue and program, its fixtures are there, its DOS name is 8.3;
// and every catalogue that catalogues/ defines has a row.
#include "printer_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "catalogues/catalogue.h"

namespace {

// One printer of the table, with its catalogue both as an object and as the name written in the
// source.
struct Row {
  const char* program;
  const char* model;
  const char* stem;
  const char* dos;
  const CommandCatalogue* catalogue;
  const char* catalogue_name;
};
// Must be defined before kRows, where the list of rows expands. #catalogue keeps the identifier's
// spelling, which the tests look for in source text.
#define PRINTER_ROW(program, model, stem, dos, catalogue) \
  {program, model, stem, dos, &catalogue, #catalogue},
const Row kRows[] = {PRINTERMENU_PRINTER_ROWS};
#undef PRINTER_ROW

// A file that cannot be opened reads as an empty string, so a missing file fails the searches and
// the fixture check below.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PrinterTable, EachRowAgreesWithItsCatalogueSourcesAndFixtures) {
  std::set<std::string> programs, stems, dos_names;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.program);
    EXPECT_STREQ(r.catalogue->Model, r.model);
    EXPECT_TRUE(programs.insert(r.program).second && stems.insert(r.stem).second &&
                dos_names.insert(r.dos).second)
        << "a program, stem or DOS name twice";
    EXPECT_TRUE(std::regex_match(r.dos, std::regex("[A-Z0-9_]{1,8}\\.COM"))) << r.dos;
    const std::string made = std::string(GENERATED_DIR) + "/" + r.stem;
    // The closing parenthesis keeps a longer name that begins with this one from matching.
    EXPECT_NE(
        Read(made + "_menu.cpp").find(std::string("RunMenuProgram(") + r.catalogue_name + ")"),
        std::string::npos);
    const std::string options = Read(made + "_options.cpp");
    EXPECT_NE(options.find(std::string("\"") + r.program + "\", &" + r.catalogue_name),
              std::string::npos)
        << options;
    for (const char* fixture : {"_list.txt", "_first_screen.txt"}) {
      EXPECT_FALSE(Read(std::string(FIXTURES) + "/" + r.stem + fixture).empty()) << fixture;
    }
  }
}

TEST(PrinterTable, EveryCatalogueHasARow) {
  // Matches text, so a definition spaced or split differently is not counted.
  const std::regex defined("const CommandCatalogue (\\w+) =");
  int found = 0;
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/catalogues")) {
    // Needs a name of its own: the regex iterators point into it for the whole inner loop.
    const std::string source = Read(file.path().string());
    for (std::sregex_iterator it(source.begin(), source.end(), defined), end; it != end; ++it) {
      ++found;
      const std::string name = (*it)[1];
      bool in_table = false;
      for (const Row& r : kRows) in_table = in_table || name == r.catalogue_name;
      EXPECT_TRUE(in_table) << name << " has no row in cmake/printers.cmake";
    }
  }
  // Equal counts catch what the loop cannot: two rows sharing one catalogue, a row whose
  // definition was not found, or a search that found nothing at all.
  EXPECT_EQ(found, static_cast<int>(std::size(kRows)));
}

}  // namespace
