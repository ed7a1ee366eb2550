// The shape of a printer's command table as the dispatch sees it: numbered
// entries, each a label and a control sequence joined from control pieces.
#pragma once

#include <stdint.h>

#include "textui/short_text.h"

using ControlPiece = ShortText<4>;
using WorkingText = ShortText<255>;
using ControlSequence = WorkingText;
using SwitchPiece = ControlPiece (*)(uint8_t on);
using FixedPiece = ControlPiece (*)();

struct CatalogueEntry;  // defined with the dispatch

struct CommandCatalogue {
  const char* Model;  // the list title: "P2200XE", "KX-P1180"
  uint8_t Count;      // N
  const CatalogueEntry* Entries;  // entries 1..N at [0..N-1]
};

// Label of entry i (1-based).
ShortText<40> EntryLabel(const CommandCatalogue& catalogue, uint8_t i);
// Bytes of entry i (1-based), its pieces called and joined in order.
ControlSequence BuildSequence(const CommandCatalogue& catalogue, uint8_t i);

extern const CommandCatalogue P2200xeCatalogue;
extern const CommandCatalogue KxP1180Catalogue;
