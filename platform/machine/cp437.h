// Code page 437, the PC's character set, and Unicode: one table each way.
#pragma once

#include <cstdint>

namespace vpc {

// The glyph of each code as Unicode (0 and 255 as space, the control range
// as the PC shows it: 16 ►, 17 ◄, 24 ↑, 25 ↓, 127 ⌂, 251 √ ...).
extern const char32_t kCp437ToUnicode[256];
// An ASCII look-alike of each code, for terminals that are not UTF-8.
extern const char kCp437ToAscii[256];
// The CP437 code of a Unicode character; false when it has none.
bool UnicodeToCp437(char32_t c, uint8_t& code);

}  // namespace vpc
