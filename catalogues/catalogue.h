// The shape of a printer's command table as the dispatch sees it: numbered
// entries, each a label and a control sequence joined from control pieces,
// or, for a table read from a catalogue file, given as data.
#pragma once

#include <stdint.h>

#include "common/short_text.h"

using ControlPiece = ShortText<4>;
using WorkingText = ShortText<255>;
using ControlSequence = WorkingText;
// Returns the on-bytes for a nonzero switch and the off-bytes for 0.
using SwitchPiece = ControlPiece (*)(uint8_t on);
using FixedPiece = ControlPiece (*)();

// One call in an entry's composition: a fixed piece, or a piece given one byte
// (a switch value, or the typeface byte of a typeface selection).
struct PieceCall {
  FixedPiece fixed;
  SwitchPiece with_byte;
  uint8_t byte;

  constexpr bool Empty() const { return fixed == nullptr && with_byte == nullptr; }
  ControlPiece operator()() const { return fixed != nullptr ? fixed() : with_byte(byte); }
};

// Every entry in both catalogues joins at most three pieces.
constexpr uint8_t kMaxPiecesPerEntry = 3;

struct CatalogueEntry {
  uint8_t number;  // 1..N, its place in the list
  const char* label;
  PieceCall pieces[kMaxPiecesPerEntry];  // in joining order; unused calls are empty
};

struct CommandCatalogue {
  const char* Model;              // the list title: "P2200XE", "KX-P1180"; "" for none
  uint8_t Count;                  // N
  const CatalogueEntry* Entries;  // entries 1..N at [0..N-1]
  // Entries given as data (a catalogue file): their bytes, entry i's at
  // [i-1], the entries' pieces then unused; null for a table of pieces.
  const ControlSequence* Sequences;
};

// Label of entry i (1-based); empty outside 1..Count.
ShortText<40> EntryLabel(const CommandCatalogue& catalogue, uint8_t i);
// Bytes of entry i (1-based), its pieces called and joined in order; empty
// outside 1..Count.
ControlSequence BuildSequence(const CommandCatalogue& catalogue, uint8_t i);
