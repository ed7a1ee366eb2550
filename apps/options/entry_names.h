// The entries --send names: a number as --list shows it, or a label, whole
// or a beginning that no other label shares, case aside (ASCII).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CommandCatalogue;

namespace options {

struct EntryMatch {
  uint8_t number = 0;  // 1..Count; 0 when `arg` names none, or more than one
  bool ambiguous = false;
  // When it names none: the closest labels' numbers (a few, closest first);
  // when more than one: those it could be, in list order.
  std::vector<uint8_t> candidates;
};

[[gnu::cold]] EntryMatch FindEntry(const CommandCatalogue& catalogue, std::string_view arg);

// Why `arg` was refused, in words for one line: "no entry 'Drat'; the
// closest: 'Draft' (16), ...".
[[gnu::cold]] std::string EntryRefusal(const CommandCatalogue& catalogue,
                                       std::string_view shown_arg, const EntryMatch& match);

}  // namespace options
