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
  // DOS does not come back from 4Ch; should a PC do so, ask again. (Not an
  // empty loop: an unwinder that reads a jump-to-itself after the call as a
  // tail-call epilogue, as wine's does, would follow it for ever when a test
  // PC ends the program with an exception.)
  for (;;) {
    Int(0x21, r);
  }
}

}  // namespace pc
