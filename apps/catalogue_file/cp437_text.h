// Text of a catalogue file and text of the list: UTF-8 characters one at a
// time, and code page 437 (what the list shows) written as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace catalogue_file {

// The character that begins at text[at], moving `at` past it. False, `at`
// unmoved, where no well-formed UTF-8 character begins (a stray or cut
// sequence, an overlong form, a surrogate, beyond U+10FFFF).
bool NextUtf8(std::string_view text, size_t& at, char32_t& c);

// CP437 codes as UTF-8, each as the glyph the PC shows for it; 255, a
// blank, as the no-break space, which reads back as 255.
std::string Cp437ToUtf8(const uint8_t* codes, size_t count);

// "U+00E9", and the character itself before it where a terminal shows it
// as a glyph ("'é' (U+00E9)"): not for invisible and direction marks.
std::string DescribeCharacter(char32_t c);

}  // namespace catalogue_file
