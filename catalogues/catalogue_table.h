// Helpers for writing a printer's catalogue as data: the bytes of a piece and
// the piece calls of an entry.
#pragma once

#include <stdint.h>

#include "catalogues/catalogue.h"

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kFs = 0x1C;

// A piece of the given bytes: Bytes(kEsc, 'x', 0x00).
template <typename... Byte>
constexpr ControlPiece Bytes(Byte... bytes) {
  static_assert(sizeof...(bytes) >= 1 && sizeof...(bytes) <= 4, "a piece holds 1 to 4 bytes");
  ControlPiece piece;
  (piece.Append(static_cast<uint8_t>(bytes)), ...);
  return piece;
}

constexpr PieceCall Fixed(FixedPiece piece) { return PieceCall{piece, nullptr, 0}; }
constexpr PieceCall On(SwitchPiece piece) { return PieceCall{nullptr, piece, 1}; }
constexpr PieceCall Off(SwitchPiece piece) { return PieceCall{nullptr, piece, 0}; }
constexpr PieceCall WithByte(SwitchPiece piece, uint8_t byte) {
  return PieceCall{nullptr, piece, byte};
}

// True when entry k of the table is numbered k + 1 and calls at least one piece.
template <unsigned N>
constexpr bool NumberedInOrder(const CatalogueEntry (&entries)[N]) {
  for (unsigned k = 0; k < N; ++k) {
    if (entries[k].number != k + 1 || entries[k].pieces[0].Empty()) return false;
  }
  return true;
}
