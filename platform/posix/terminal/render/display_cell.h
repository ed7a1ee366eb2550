// What one terminal cell shows, packed in 32 bits: character (CP437 code,
// 0 = not known), foreground, background, attributes. A pen is a display
// cell without its character. Colours are BIOS numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpc::render {

using Cell = uint32_t;

inline constexpr Cell kUnknown = 0;
inline constexpr uint8_t kDefault = 0xFF;  // the terminal's own colour
inline constexpr uint8_t kAny = 0xFE;      // foreground of a blank: does not show
enum : uint8_t { kBold = 1, kUnderline = 2, kBlink = 4, kReverse = 8 };

constexpr Cell MakeCell(uint8_t ch, uint8_t fg, uint8_t bg, uint8_t flags) {
  return ch | Cell{fg} << 8 | Cell{bg} << 16 | Cell{flags} << 24;
}
constexpr uint8_t Ch(Cell c) { return c & 0xFF; }
constexpr uint8_t Fg(Cell c) { return (c >> 8) & 0xFF; }
constexpr uint8_t Bg(Cell c) { return (c >> 16) & 0xFF; }
constexpr uint8_t Flags(Cell c) { return static_cast<uint8_t>(c >> 24); }
constexpr Cell PenOf(Cell c) { return c & 0xFFFFFF00u; }

// A blank that shows only its background (no underline, no reverse).
constexpr bool IsPlainBlank(Cell c) {
  return Ch(c) == ' ' && (Flags(c) & (kUnderline | kReverse)) == 0;
}
constexpr Cell Blank(uint8_t bg, uint8_t flags = 0) { return MakeCell(' ', kAny, bg, flags); }
inline constexpr Cell kDefaultBlank = Blank(kDefault);

// What an erase (EL, ECH, ED, scrolling) leaves with this pen: the pen's
// background where the terminal erases in the current colour (bce), else
// the terminal's own. Pens whose erase differs between terminals give
// kUnknown. `blink_shows`: blink stands for a bright background (8 colours)
// and shows on a blank too.
Cell ErasedCell(Cell pen, bool blink_shows, bool bce);
// Whether an erase can leave this cell.
bool Erasable(Cell c, bool bce);
// Whether a glyph written with `pen` looks like the display cell `c`.
bool Shows(Cell pen, Cell c, bool blink_shows);

// The most common erasable blank among n cells, and how many there are
// (count, if wanted); the terminal's own blank when there is none.
Cell CommonBlank(const Cell* cells, size_t n, bool bce, size_t* count = nullptr);

// How one adapter mode shows video words, a table per attribute.
class AttributeTable {
 public:
  // Built once for each mode: MDA or colour attributes, bit 7 as blink or
  // bright background, a terminal of 8 colours or fewer (bright as bold and
  // blink).
  static const AttributeTable& For(bool monochrome, bool blink, bool eight_colours);

  // A video word (attr << 8 | char) as the terminal shows it.
  Cell Show(uint16_t word) const {
    const auto ch = static_cast<uint8_t>(word & 0xFF);
    const auto attr = static_cast<uint8_t>(word >> 8);
    if (ch == ' ' || ch == 0 || ch == 255) return blank_[attr];
    const Cell glyph = glyph_[attr];
    return Ch(glyph) != 0 ? glyph : glyph | ch;  // invisible attributes: already a blank
  }

 private:
  AttributeTable() = default;
  Cell glyph_[256];  // the pen of a glyph, or a whole blank where nothing shows
  Cell blank_[256];  // what a blank shows
};

}  // namespace vpc::render
