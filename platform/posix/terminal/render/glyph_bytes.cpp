#include "platform/posix/terminal/render/glyph_bytes.h"

#include "platform/machine/cp437.h"

namespace vpc::render {
namespace {

// Codes whose glyphs also have an emoji form (U+263A, U+2665, ...): where a
// terminal draws one wide, the cursor is placed afresh after it.
constexpr uint8_t kEmojiCapable[] = {1, 3, 4, 5, 6, 11, 12, 18, 19, 29};

char Byte(char32_t bits) { return static_cast<char>(bits); }

struct GlyphTables {
  Glyph utf8[256], ascii[256];
  GlyphTables() {
    for (int i = 0; i < 256; ++i) {
      ascii[i] = Glyph{{kCp437ToAscii[i]}, 1};
      const char32_t u = kCp437ToUnicode[i];
      Glyph& g = utf8[i];
      if (u < 0x80) {
        g = Glyph{{Byte(u)}, 1};
      } else if (u < 0x800) {
        g = Glyph{{Byte(0xC0 | u >> 6), Byte(0x80 | (u & 0x3F))}, 2};
      } else {
        g = Glyph{{Byte(0xE0 | u >> 12), Byte(0x80 | ((u >> 6) & 0x3F)), Byte(0x80 | (u & 0x3F))},
                  3};
      }
    }
    for (const uint8_t code : kEmojiCapable) utf8[code].unsure = true;
  }
};

}  // namespace

const Glyph* Glyphs(bool utf8) {
  static const GlyphTables tables;
  return utf8 ? tables.utf8 : tables.ascii;
}

}  // namespace vpc::render
