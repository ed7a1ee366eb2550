// Text of the list in a catalogue file: code page 437 (what the list
// shows) written as UTF-8, and a character described where it is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace catalogue_file {

// CP437 codes as UTF-8, each as the glyph the PC shows for it; 255, a
// blank, as the no-break space, which reads back as 255.
std::string Cp437ToUtf8(const uint8_t* codes, size_t count);

// "U+00E9", and the character itself before it where a terminal shows it
// as a glyph ("'é' (U+00E9)"): not for invisible and direction marks.
std::string DescribeCharacter(char32_t c);

}  // namespace catalogue_file
