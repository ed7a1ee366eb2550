// The catalogue file: a printer's commands as a user keeps them, plain
// UTF-8 text, one line each, read by printermenu and written by --list:
//
//   # My printer's commands           a comment: '#' first (after spaces)
//   <TAB>My printer                   the title: no number, no bytes
//   1<TAB>Form Feed<TAB>0C            an entry: number, label, bytes in hex
//   <TAB>Letter quality<TAB>1B 78 01  the number may be left out
//
// - Fields are apart by a tab (or several, to line them up). Blank lines
//   and comments are skipped; a byte-order mark at the start and CR LF line
//   ends are taken.
// - Entries are numbered by their place in the file, as the list shows
//   them: the number written is not read, so an entry inserted or removed
//   in an editor needs no renumbering. When given it is digits.
// - 1 to 255 entries. A label is 1 to 40 characters that code page 437
//   shows; a title (at most one) 1 to 15. Bytes: 1 to 255, each one or two
//   hex digits, apart by spaces.
//
// This form is kept stable: users keep these files.
#pragma once

#include <string>
#include <string_view>

#include "apps/catalogue_file/loaded_catalogue.h"
#include "catalogues/catalogue.h"

namespace catalogue_file {

constexpr size_t kMaxEntries = 255;
constexpr size_t kMaxLabel = 40;
constexpr size_t kMaxTitle = 15;
constexpr size_t kMaxBytes = 255;

// The catalogue in this form: its title row (when it has a title), then
// every entry, "15\tLQ\t1B 78 01".
std::string CatalogueText(const CommandCatalogue& catalogue);

// Reads a catalogue from the file's text. `name` is the file as the error
// names it; an error is one line, "NAME:LINE: what is wrong" ("NAME: ..."
// for the file as a whole). False, with `out` emptied, on any error.
bool ReadCatalogue(std::string_view name, std::string_view text, LoadedCatalogue& out,
                   std::string& error);

}  // namespace catalogue_file
