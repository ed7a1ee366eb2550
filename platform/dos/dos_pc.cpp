// The PC services in real mode: software interrupts, port reads, interrupt
// masking, far reads of low memory and far stores into text video memory.
#include <stdint.h>

#include "platform/dos/runtime.h"
#include "platform/pc.h"
#include "platform/program.h"

namespace {

// Critical errors come back from a DOS call as 150 + the error code's low
// five bits, the number the failure report shows.
constexpr uint16_t kCriticalErrorBase = 150;

// `int` takes its number as an immediate, so each interrupt the system uses
// gets its own copy of the call. DS, ES and EBP are saved around it: gcc
// keeps ES equal to DS, and some BIOS calls (10h/1130h) return ES:BP. The
// upper half of ESP is cleared again after it, since gcc addresses the stack
// through ESP and 32-bit-aware BIOS code may leave it dirty.
template <uint8_t Number>
void Call(pc::Registers& regs) {
  uint16_t ax = regs.ax, bx = regs.bx, cx = regs.cx, dx = regs.dx, si = regs.si, di = regs.di;
  bool carry, zero;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "push %%ebp\n\t"
      "int %[number]\n\t"
      "movzwl %%sp, %%esp\n\t"
      "pop %%ebp\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "cld"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di), "=@ccc"(carry), "=@ccz"(zero)
      : [number] "i"(Number)
      : "memory");
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  regs.si = si;
  regs.di = di;
  regs.carry = carry;
  regs.zero = zero;
}

// A DOS call that ran into a critical error: our int 24h handler failed it
// (or, where DOS did not allow that, ignored it); either way it is an error.
void ReportCriticalError(pc::Registers& regs) {
  regs.carry = true;
  regs.ax = static_cast<uint16_t>(kCriticalErrorBase + (DosCriticalCode & 0x1F));
}

void CallDos(pc::Registers& regs) {
  if (regs.Ah() == 0x4C) DosRestoreVectors();
  DosCriticalSeen = 0;
  Call<0x21>(regs);
  if (DosCriticalSeen) ReportCriticalError(regs);
}

class DosPc final : public pc::Services {
 public:
  constexpr DosPc() = default;

  void Interrupt(uint8_t number, pc::Registers& regs) override {
    // Our image is the data segment: a buffer's address is its offset.
    if (regs.buffer != nullptr) {
      regs.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(regs.buffer));
    }
    switch (number) {
      case 0x10:
        Call<0x10>(regs);
        break;
      case 0x15:
        Call<0x15>(regs);
        break;
      case 0x16:
        Call<0x16>(regs);
        break;
      case 0x21:
        CallDos(regs);
        break;
      case 0x33:
        Call<0x33>(regs);
        break;
      default:
        // Not one the system uses: refuse it rather than jump anywhere.
        regs.carry = true;
        break;
    }
  }

  uint8_t InPort(uint16_t port) override {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
  }

  void DisableInterrupts() override { asm volatile("cli" ::: "memory"); }
  void EnableInterrupts() override { asm volatile("sti" ::: "memory"); }

  uint16_t ReadLowWord(uint16_t offset) override {
    uint16_t value;
    asm volatile(
        "mov %w2, %%fs\n\t"
        "movw %%fs:(%k1), %w0"
        : "=r"(value)
        : "r"(static_cast<uint32_t>(offset)), "r"(static_cast<uint16_t>(0))
        : "memory");
    return value;
  }

  // FS is ours alone: gcc never uses it, and ES must stay equal to DS.
  void StoreVideoWord(uint16_t segment, uint16_t offset, uint16_t value) override {
    asm volatile(
        "mov %w0, %%fs\n\t"
        "movw %w2, %%fs:(%k1)"
        :
        : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
        : "memory");
  }
};

constinit DosPc dos_pc;

}  // namespace

extern "C" void DosMain() {
  pc::SetPc(dos_pc);
  ProgramMain();
  pc::Terminate(0);
}
