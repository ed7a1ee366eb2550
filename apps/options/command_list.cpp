/*
 * Formats the entries of a catalogue as tab-separated lines, with the labels' bytes copied as they
 * are rather than turned into UTF-8, and without a title row.
 */
#include "apps/options/command_list.h"

namespace options {

std::string CommandList(const CommandCatalogue& catalogue) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string list;
  for (unsigned i = 1; i <= catalogue.Count; ++i) {
    const auto number = static_cast<uint8_t>(i);
    const ShortText<40> label = EntryLabel(catalogue, number);
    const ControlSequence bytes = BuildSequence(catalogue, number);
    list += std::to_string(i) + '\t';
    // Appended by length, so the copy does not depend on a NUL after the label.
    list.append(reinterpret_cast<const char*>(label.chars), label.Length());
    list += '\t';
    for (uint8_t k = 0; k < bytes.Length(); ++k) {
      if (k > 0) list += ' ';
      list += kDigits[bytes.chars[k] >> 4];
      list += kDigits[bytes.chars[k] & 15];
    }
    list += '\n';
  }
  return list;
}

}  // namespace options
