/*
 * Turns a 1-based entry number into its label or the bytes to send. The range check comes before
 * the index i - 1, so 0 never reaches the arrays.
 */
#include "catalogues/catalogue.h"

ShortText<40> EntryLabel(const CommandCatalogue& catalogue, uint8_t i) {
  if (i < 1 || i > catalogue.Count) return ShortText<40>();
  return ShortText<40>(catalogue.Entries[i - 1].label);
}

ControlSequence BuildSequence(const CommandCatalogue& catalogue, uint8_t i) {
  WorkingText joined;
  if (i < 1 || i > catalogue.Count) return joined;
  // Ready-made bytes take precedence; the pieces are then not read.
  if (catalogue.Sequences != nullptr) {
    joined = catalogue.Sequences[i - 1];
    return joined;
  }
  // The first empty call ends the join, so a gap would drop the pieces after it.
  const CatalogueEntry& entry = catalogue.Entries[i - 1];
  // The first piece is copied in, each further one appended at the end.
  for (uint8_t k = 0; k < kMaxPiecesPerEntry && !entry.pieces[k].Empty(); ++k) {
    joined.Append(entry.pieces[k]().Ref());
  }
  return joined;
}
