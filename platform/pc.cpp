#include "platform/pc.h"

namespace pc {
namespace {
Services* installed = nullptr;
}

Services& Pc() { return *installed; }
void SetPc(Services& services) { installed = &services; }

void Terminate(uint8_t exit_code) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x4C00u | exit_code);
  Int(0x21, r);
  // DOS does not come back from 4Ch; should a PC do so, stay here.
  for (;;) {
  }
}

}  // namespace pc
