// The virtual PC: ties the display adapter, the keyboard and mouse, and DOS
// together behind the PC services the system's code uses, on a host
// (host.h) that shows its frames, feeds its keys and opens LPT1. Interrupts
// 10h (video), 15h AH=86h (delay), 16h (keyboard), 21h (DOS) and 33h (mouse,
// when there is one); port 3DAh; the BIOS data words 0000:00CC (mouse
// vector) and 0040:0070 (bit 15: Ctrl-Break seen).
//
// A frame goes to the host whenever the program waits (a key check that
// finds nothing, a key read, a delay, a write to the printer), writes
// standard output, or ends. Ctrl-C (or SIGINT) raises the break flag, and
// ends at once a wait for the printer (see dos_devices.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/dos_devices.h"
#include "platform/machine/host.h"
#include "platform/machine/pc_input.h"
#include "platform/machine/settings.h"
#include "platform/machine/video_bios.h"
#include "platform/pc.h"

namespace vpc {

class VirtualPc : public pc::Services, public DosHost {
 public:
  // `mouse`: the host reports the mouse and the settings allow it. Both
  // hosts must outlive the PC.
  VirtualPc(const Settings& settings, bool mouse, Host& host, Lpt1Host& lpt1);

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
  HostText Text() const override { return host_.Text(); }
  // Breaks (through DosHost): the host's Ctrl-C (and SIGINT on POSIX).
  bool Broken() override;
  void Watching(bool on) override;

  // Sends what changed on the screen since the last frame.
  void Flush();

  const VideoBios& Video() const { return video_; }
  bool BreakSeen() const { return break_seen_; }

 private:
  void Keyboard(pc::Registers& regs);
  void Delay(pc::Registers& regs);
  // Takes in what the host has, waiting up to timeout_ms (-1: until
  // something comes).
  void Pump(int timeout_ms);
  void Take(const HostEvents& events);
  void Break();

  Host& host_;
  VideoBios video_;
  PcInput input_;
  DosDevices dos_;
  bool mouse_;
  bool break_seen_ = false;
  bool must_redraw_ = true;
  // ShowStatus's line on the last row, and whether it changed since drawn.
  std::string status_;
  bool status_changed_ = false;
  // An idle key check waits on the host only when the one before it
  // found nothing either and the screen has not changed since: a program
  // polling between work does not lose time.
  bool last_check_empty_ = false;
  int64_t last_empty_check_ms_ = 0;
  bool activity_ = false;
  std::string output_;
  std::vector<std::string> notices_;
};

}  // namespace vpc
