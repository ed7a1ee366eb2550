// The colour rule every test that reads a terminal uses: a PC's BIOS colour
// (0-15) as the terminal palette index the virtual PC sends for it. The
// ANSI order has red and blue swapped.
#pragma once

namespace tests {

constexpr int Ansi(int bios) {
  return (bios & 8) | ((bios & 1) << 2) | (bios & 2) | ((bios & 4) >> 2);
}

}  // namespace tests
