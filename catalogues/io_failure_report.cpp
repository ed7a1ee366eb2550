/*
 * Prints the runtime error line through DOS character output and ends the program, with every
 * string and hex word passing through one single-character routine.
 */
#include "catalogues/io_failure_report.h"

#include "platform/pc.h"

namespace {

void PutChar(uint8_t c) {
  pc::Registers r;
  r.ax = 0x0600;
  r.SetDl(c);  // never FFh here, which would ask for input instead
  pc::Int(0x21, r);
}

void PutText(const char* s) {
  while (*s != '\0') PutChar(static_cast<uint8_t>(*s++));
}

void PutHexWord(uint16_t w) {
  // Starts at the top four bits, so 0x001D prints as 001D with its leading zeros.
  for (int shift = 12; shift >= 0; shift -= 4) {
    PutChar(static_cast<uint8_t>("0123456789ABCDEF"[(w >> shift) & 0xF]));
  }
}

}  // namespace

void IoFailureReport(uint16_t error, uint16_t location_high, uint16_t location_low) {
  // The printed number and the exit code share this reduced value: 416 gives 160 for both.
  const uint8_t code = static_cast<uint8_t>(error % 256);
  PutText("Runtime error ");
  PutChar(static_cast<uint8_t>('0' + code / 100));
  PutChar(static_cast<uint8_t>('0' + code / 10 % 10));
  PutChar(static_cast<uint8_t>('0' + code % 10));
  PutText(" at ");
  PutHexWord(location_high);
  PutChar(':');
  PutHexWord(location_low);
  PutText(".\r\n");
  pc::Terminate(code);
}
