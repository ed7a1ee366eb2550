// The catalogue file's form, written (--list).
#include "apps/catalogue_file/catalogue_form.h"
#include "apps/catalogue_file/cp437_text.h"

namespace catalogue_file {

std::string CatalogueText(const CommandCatalogue& catalogue) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  const std::string_view title(catalogue.Model);
  if (!title.empty()) {
    text += '\t';
    text += Cp437ToUtf8(reinterpret_cast<const uint8_t*>(title.data()), title.size());
    text += '\n';
  }
  // The counter is wider than the uint8_t entry number, so a catalogue of 255 entries still ends
  // the loop; a uint8_t would wrap to 0 and go on.
  for (unsigned i = 1; i <= catalogue.Count; ++i) {
    const auto number = static_cast<uint8_t>(i);
    const ShortText<40> label = EntryLabel(catalogue, number);
    const ControlSequence bytes = BuildSequence(catalogue, number);
    text += std::to_string(i) + '\t' + Cp437ToUtf8(label.chars, label.Length()) + '\t';
    for (uint8_t k = 0; k < bytes.Length(); ++k) {
      if (k > 0) text += ' ';
      // High half first, always two digits, so ParseBytes reads the same value back: 27 is written
      // "1B" and 1 is written "01".
      text += kDigits[bytes.chars[k] >> 4];
      text += kDigits[bytes.chars[k] & 15];
    }
    text += '\n';
  }
  return text;
}

}  // namespace catalogue_file
