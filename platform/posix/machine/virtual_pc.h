// The virtual PC: ties the display adapter, the renderer, the terminal's
// keyboard and mouse, and DOS together behind the PC services the system's
// code uses. Interrupts 10h (video), 15h AH=86h (delay), 16h (keyboard),
// 21h (DOS) and 33h (mouse, when there is one); port 3DAh; the BIOS data
// words 0000:00CC (mouse vector) and 0040:0070 (bit 15: Ctrl-Break seen).
//
// A frame goes to the terminal whenever the program waits (a key check that
// finds nothing, a key read, a delay, a write to the printer), writes
// standard output, or ends. Ctrl-C (or SIGINT) raises the break flag, and
// ends at once a wait for the printer (see dos_devices.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/posix/machine/dos_devices.h"
#include "platform/posix/machine/settings.h"
#include "platform/posix/machine/terminal_input.h"
#include "platform/posix/machine/video_bios.h"
#include "platform/posix/terminal/renderer.h"
#include "platform/posix/terminal/terminal.h"

namespace vpc {

class VirtualPc : public pc::Services, public DosHost {
 public:
  // `mouse`: the terminal reports the mouse and the settings allow it.
  VirtualPc(const Settings& settings, bool mouse, const TerminalTraits& traits, Terminal& terminal);

  // pc::Services
  void Interrupt(uint8_t number, pc::Registers& regs) override;
  uint8_t InPort(uint16_t port) override;
  void DisableInterrupts() override {}
  void EnableInterrupts() override {}
  uint16_t ReadLowWord(uint16_t offset) override;
  void StoreVideoWord(uint16_t segment, uint16_t offset, uint16_t value) override;

  // DosHost
  void StandardOutput(const uint8_t* data, size_t size) override;
  void Notice(const std::string& line) override;
  [[noreturn]] void Exit(uint8_t code) override;
  void ShowStatus(const std::string& line) override;
  // BreakSource (through DosHost): the terminal's Ctrl-C and SIGINT.
  int BreakFd() override;
  bool Broken() override;
  void Watching(bool on) override;

  // Sends what changed on the screen since the last frame.
  void Flush();
  // Records the terminal's input from now on (VPC_TRACE); a trace that
  // stops early is named in a notice at the end.
  void TraceInput(InputTrace* trace);

  const VideoBios& Video() const { return video_; }
  bool BreakSeen() const { return break_seen_; }

 private:
  void Keyboard(pc::Registers& regs);
  void Delay(pc::Registers& regs);
  // Reads what the terminal has sent, waiting up to timeout_ms (-1: until
  // something comes), but never past a lone Esc's deadline.
  void Pump(int timeout_ms);
  void Take(const TerminalEvents& events);
  void Break();

  Terminal& terminal_;
  VideoBios video_;
  Renderer renderer_;
  TerminalInput input_;
  InputTrace* trace_ = nullptr;
  DosDevices dos_;
  bool mouse_;
  bool break_seen_ = false;
  bool must_redraw_ = true;
  // ShowStatus's line on the last row, and whether it changed since drawn.
  std::string status_;
  bool status_changed_ = false;
  // An idle key check waits on the terminal only when the one before it
  // found nothing either and the screen has not changed since: a program
  // polling between work does not lose time.
  bool last_check_empty_ = false;
  int64_t last_empty_check_ms_ = 0;
  bool activity_ = false;
  std::string output_;
  std::vector<std::string> notices_;
};

}  // namespace vpc
