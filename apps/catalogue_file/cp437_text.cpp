/*
 * Turns code page 437 text into UTF-8 for the catalogue file, and words a single character for
 * error messages.
 */
#include "apps/catalogue_file/cp437_text.h"

#include <cstdio>

#include "platform/machine/cp437.h"
#include "platform/machine/utf8.h"

namespace catalogue_file {
namespace {

// Characters that show no glyph of their own or turn the text around them.
bool Invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x2000 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF) ||
         (c >= 0xE0000);
}

}  // namespace

std::string Cp437ToUtf8(const uint8_t* codes, size_t count) {
  std::string out;
  for (size_t k = 0; k < count; ++k) {
    // 0xFF is set apart from the table so that it comes out as U+00A0.
    vpc::AppendUtf8(codes[k] == 0xFF ? char32_t{0xA0} : vpc::kCp437ToUnicode[codes[k]], out);
  }
  return out;
}

std::string DescribeCharacter(char32_t c) {
  // Room for "U+", the eight hex digits a 32-bit value can take, and the ending NUL.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (Invisible(c)) return code;
  std::string shown = "'";
  vpc::AppendUtf8(c, shown);
  return shown + "' (" + code + ")";
}

}  // namespace catalogue_file
