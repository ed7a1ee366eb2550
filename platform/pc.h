// The PC services the system's own code may use: software interrupts with a
// register set, I/O port reads, interrupt masking, low-memory reads and text
// video memory stores. Each PC (virtual, test, real DOS) supplies one
// implementation and installs it with SetPc before the program runs.
#pragma once

#include <stdint.h>

namespace pc {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;
  bool zero = false;
  // Where DOS takes a buffer at DS:DX: the buffer itself. A PC that has real
  // segments puts its offset in DX.
  const void* buffer = nullptr;

  uint8_t Al() const { return static_cast<uint8_t>(ax); }
  uint8_t Ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t Bl() const { return static_cast<uint8_t>(bx); }
  uint8_t Bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t Cl() const { return static_cast<uint8_t>(cx); }
  uint8_t Ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t Dl() const { return static_cast<uint8_t>(dx); }
  uint8_t Dh() const { return static_cast<uint8_t>(dx >> 8); }
  void SetAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00u) | v); }
  void SetAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FFu) | (v << 8)); }
  void SetBl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00u) | v); }
  void SetBh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FFu) | (v << 8)); }
  void SetCl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00u) | v); }
  void SetCh(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FFu) | (v << 8)); }
  void SetDl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00u) | v); }
  void SetDh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FFu) | (v << 8)); }
};

class Services {
 public:
  // Issues software interrupt `number`; the registers go in and come back.
  virtual void Interrupt(uint8_t number, Registers& regs) = 0;
  virtual uint8_t InPort(uint16_t port) = 0;
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;
  // The word at absolute address 0000:offset (interrupt vectors, BIOS data).
  virtual uint16_t ReadLowWord(uint16_t offset) = 0;
  // One 16-bit store into text video memory at segment:offset.
  virtual void StoreVideoWord(uint16_t segment, uint16_t offset, uint16_t value) = 0;

 protected:
  ~Services() = default;
};

// The PC the program runs on.
Services& Pc();
void SetPc(Services& services);

inline void Int(uint8_t number, Registers& regs) { Pc().Interrupt(number, regs); }

// Ends the program through DOS (int 21h, 4Ch); never returns.
[[noreturn]] void Terminate(uint8_t exit_code);

}  // namespace pc
