// Where the PC keeps what the system's code reads or writes outside the
// service calls: the BIOS data area, the interrupt vector table and text
// video memory. Low-memory places are offsets from 0000:0000, as
// pc::Services::ReadLowWord takes them. The PCs answer at the same places.
#pragma once

#include <stdint.h>

namespace pc {

// 0040:0070 as a word: its high byte, 0040:0071, has bit 7 set by the BIOS
// on Ctrl-Break.
constexpr uint16_t kBreakFlagWord = 0x0470;
constexpr uint16_t kBreakFlagBit = 0x8000;

// The mouse driver's interrupt, and the offset word of its vector
// (0000:00CC): zero when no driver can be there.
constexpr uint8_t kMouseInterrupt = 0x33;
constexpr uint16_t kMouseVectorOffset = kMouseInterrupt * 4;

// Text video memory: B000h in mode 7 (monochrome), B800h in the colour modes.
constexpr uint16_t kMonoVideoSegment = 0xB000;
constexpr uint16_t kColourVideoSegment = 0xB800;

}  // namespace pc
