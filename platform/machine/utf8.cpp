/*
 * Decodes and encodes single UTF-8 characters. NextUtf8 takes the length from the lead byte,
 * gathers six bits from each byte after it, and sets its outputs only once the whole sequence has
 * passed; AppendUtf8 goes the other way and checks nothing.
 */
#include "platform/machine/utf8.h"

namespace vpc {

bool NextUtf8(std::string_view text, size_t& at, char32_t& c) {
  if (at >= text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  char32_t value = 0, least = 0;
  if (lead < 0x80) {
    c = lead;
    ++at;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so they are
    // refused with stray continuation bytes.
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  if (text.size() - at < length) return false;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return false;
    // E2 82 AC grows from 2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below its least of 0x800: overlong.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  c = value;
  at += length;
  return true;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vpc
