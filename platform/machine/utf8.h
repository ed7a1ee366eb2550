// UTF-8, one character at a time: read from text that came from outside
// (a notice's LPT1 text, a catalogue file) and written back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vpc {

// The character that begins at text[at], moving `at` past it. False, `at`
// unmoved, where no well-formed UTF-8 character begins (a stray or cut
// sequence, an overlong form, a surrogate, beyond U+10FFFF).
bool NextUtf8(std::string_view text, size_t& at, char32_t& c);

// Appends `c` (at most U+10FFFF) as UTF-8.
void AppendUtf8(char32_t c, std::string& out);

}  // namespace vpc
