// A small DOS program over the DOS PC alone, to check the run-time support
// and the DOSBox harness without the menus. The first letter of its command
// line picks what it does; the exit code tells the harness how it went.
//   V  stores 'A' in white on blue in the top-left cell, exits with 42
//   P  opens LPT1 and writes "probe": exits with 0 or the write's error number
//   D  divides by zero
//   C  checks static constructors, bss and the memory routines: 0 when right
//   R  reads the display status port 3DAh: 0 when bits 0 and 3 are each
//      seen both set and clear (the retrace signals), 1 otherwise
//   M  the mouse: 0 when the int 33h vector's offset word at 0000:00CC is
//      not 0 and the driver's reset answers FFFFh
//   B  the BIOS break flag (bit 7 of 0040:0071) as the exit code (0 or 1)
#include <stddef.h>
#include <stdint.h>

#include "platform/pc.h"
#include "platform/program.h"

extern "C" void* memmove(void* dest, const void* src, size_t n);
extern "C" int memcmp(const void* a, const void* b, size_t n);

namespace {

uint8_t CommandLetter() {
  // The command tail lies in the PSP, at offset 81h of our segment.
  uint8_t letter;
  asm volatile("movb %%cs:0x82, %0" : "=q"(letter));
  return letter;
}

uint8_t VideoProbe() {
  pc::Registers r;
  r.ax = 0x0F00;
  pc::Int(0x10, r);
  const uint16_t segment = r.Al() == 7 ? 0xB000 : 0xB800;
  pc::Pc().StoreVideoWord(segment, 0, 0x1F41);
  return 42;
}

uint8_t PrinterProbe() {
  static const char kName[] = "LPT1";
  static const char kText[] = "probe";
  pc::Registers r;
  r.ax = 0x3C00;
  r.buffer = kName;
  pc::Int(0x21, r);
  if (r.carry) return static_cast<uint8_t>(r.ax);
  const uint16_t handle = r.ax;
  r = pc::Registers{};
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = 5;
  r.buffer = kText;
  pc::Int(0x21, r);
  return r.carry ? static_cast<uint8_t>(r.ax) : 0;
}

volatile uint16_t divisor = 0;

uint8_t DivideProbe() { return static_cast<uint8_t>(1000 / divisor); }

struct Constructed {
  Constructed() : value(0x5A) {}
  uint8_t value;
};
Constructed constructed;
uint8_t zeroed[64];

uint8_t CheckProbe() {
  if (constructed.value != 0x5A) return 1;
  for (uint8_t b : zeroed) {
    if (b != 0) return 2;
  }
  uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  memmove(buf + 1, buf, 6);
  const uint8_t want[8] = {1, 1, 2, 3, 4, 5, 6, 8};
  if (memcmp(buf, want, 8) != 0) return 3;
  memmove(buf, buf + 2, 6);
  const uint8_t want2[8] = {2, 3, 4, 5, 6, 8, 6, 8};
  if (memcmp(buf, want2, 8) != 0) return 4;
  return 0;
}

uint8_t RetraceProbe() {
  uint8_t seen_set = 0, seen_clear = 0;
  for (uint16_t i = 0; i < 60000 && (seen_set & seen_clear & 0x09) != 0x09; ++i) {
    const uint8_t status = pc::Pc().InPort(0x3DA);
    seen_set |= status;
    seen_clear |= static_cast<uint8_t>(~status);
  }
  return (seen_set & seen_clear & 0x09) == 0x09 ? 0 : 1;
}

uint8_t MouseProbe() {
  if (pc::Pc().ReadLowWord(0x00CC) == 0) return 1;
  pc::Registers r;
  pc::Int(0x33, r);
  return r.ax == 0xFFFF ? 0 : 2;
}

uint8_t BreakFlagProbe() { return (pc::Pc().ReadLowWord(0x0470) & 0x8000) ? 1 : 0; }

}  // namespace

void ProgramMain() {
  uint8_t code = 99;
  switch (CommandLetter()) {
    case 'V':
      code = VideoProbe();
      break;
    case 'P':
      code = PrinterProbe();
      break;
    case 'D':
      code = DivideProbe();
      break;
    case 'C':
      code = CheckProbe();
      break;
    case 'R':
      code = RetraceProbe();
      break;
    case 'M':
      code = MouseProbe();
      break;
    case 'B':
      code = BreakFlagProbe();
      break;
    default:
      break;
  }
  pc::Terminate(code);
}
