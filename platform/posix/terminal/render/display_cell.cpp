#include "platform/posix/terminal/render/display_cell.h"

#include <algorithm>

namespace vpc::render {
namespace {

// Where blink stands for a bright background (8-colour terminals), blink
// shows on a blank too; elsewhere a blank's foreground, bold and blink do not.
Cell Normalize(Cell c, bool blink_shows) {
  if (!IsPlainBlank(c)) return c;
  return Blank(Bg(c), Flags(c) & (blink_shows ? kBlink : 0));
}

// A video word as the terminal shows it, worked out from the adapter's rules.
Cell ToDisplay(uint16_t word, bool monochrome, bool blink, bool eight_colours) {
  auto ch = static_cast<uint8_t>(word & 0xFF);
  const auto attr = static_cast<uint8_t>(word >> 8);
  if (ch == 0 || ch == 255) ch = ' ';
  uint8_t fg, bg, flags = 0;
  if (monochrome) {
    // MDA: 00/08/80/88 invisible, background 7 reverse, foreground 1
    // underline, bit 3 intensity, bit 7 blink (or nothing shown).
    fg = bg = kDefault;
    if ((attr & 0x77) == 0) return kDefaultBlank;
    if ((attr & 0x70) == 0x70) {
      flags |= kReverse;
    } else if ((attr & 0x07) == 1) {
      flags |= kUnderline;
    }
    if (attr & 0x08) flags |= kBold;
    if ((attr & 0x80) && blink) flags |= kBlink;
  } else {
    fg = attr & 0x0F;
    bg = (attr >> 4) & 0x07;
    if (attr & 0x80) {
      if (blink) {
        flags |= kBlink;
      } else {
        bg |= 0x08;
      }
    }
    if (eight_colours) {
      if (fg & 0x08) flags |= kBold;
      if (bg & 0x08) flags |= kBlink;
      fg &= 0x07;
      bg &= 0x07;
    }
  }
  return Normalize(MakeCell(ch, fg, bg, flags), eight_colours);
}

}  // namespace

Cell ErasedCell(Cell pen, bool blink_shows, bool bce) {
  if (!bce) return kDefaultBlank;
  const uint8_t flags = Flags(pen);
  if (flags & (kUnderline | kReverse)) return kUnknown;
  if (blink_shows && (flags & kBlink)) return kUnknown;
  return Blank(Bg(pen));
}

bool Erasable(Cell c, bool bce) {
  return IsPlainBlank(c) && (Flags(c) & kBlink) == 0 && (bce || Bg(c) == kDefault);
}

bool Shows(Cell pen, Cell c, bool blink_shows) {
  if (!IsPlainBlank(c)) return PenOf(pen) == PenOf(c);
  if (Flags(pen) & (kUnderline | kReverse)) return false;
  if (Bg(pen) != Bg(c)) return false;
  return !blink_shows || ((Flags(pen) ^ Flags(c)) & kBlink) == 0;
}

Cell CommonBlank(const Cell* cells, size_t n, bool bce, size_t* count) {
  constexpr int kOwn = 16;  // after backgrounds 0..15: the terminal's own
  size_t counts[kOwn + 1] = {};
  for (size_t i = 0; i < n; ++i) {
    if (Erasable(cells[i], bce)) ++counts[Bg(cells[i]) == kDefault ? kOwn : Bg(cells[i])];
  }
  const auto top = std::max_element(counts, counts + kOwn + 1) - counts;
  if (count != nullptr) *count = counts[top];
  return counts[top] == 0 || top == kOwn ? kDefaultBlank : Blank(static_cast<uint8_t>(top));
}

const AttributeTable& AttributeTable::For(bool monochrome, bool blink, bool eight_colours) {
  // The eight modes, each worked out once from the adapter's rules.
  static const struct Modes {
    AttributeTable mode[8];
    Modes() {
      for (int m = 0; m < 8; ++m) {
        AttributeTable& t = mode[m];
        for (int attr = 0; attr < 256; ++attr) {
          const auto word = [attr](uint8_t ch) { return static_cast<uint16_t>(attr << 8 | ch); };
          t.blank_[attr] = ToDisplay(word(' '), m & 4, m & 2, m & 1);
          const Cell glyph = ToDisplay(word('A'), m & 4, m & 2, m & 1);
          t.glyph_[attr] = Ch(glyph) == 'A' ? PenOf(glyph) : glyph;
        }
      }
    }
  } kModes;
  return kModes.mode[(monochrome ? 4 : 0) | (blink ? 2 : 0) | (eight_colours ? 1 : 0)];
}

}  // namespace vpc::render
