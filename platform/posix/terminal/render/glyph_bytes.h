// The bytes that draw each CP437 character: UTF-8, or ASCII look-alikes.
#pragma once

#include <cstdint>

namespace vpc::render {

struct Glyph {
  char bytes[4];
  uint8_t len;
  bool unsure = false;  // some fonts draw it as a wide emoji
};

// 256 glyphs, indexed by CP437 code.
const Glyph* Glyphs(bool utf8);

}  // namespace vpc::render
