#include "platform/machine/virtual_pc.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bios_data.h"
#include "platform/machine/too_small_notice.h"

namespace vpc {
namespace {

constexpr uint16_t kMouseHandlerOffset = 0x0010;  // any non-zero offset: a driver is there
// Key checks this close together are a program that only polls for a key:
// it has nothing to do until input (or a signal) comes.
constexpr int64_t kTightPollMs = 2;

}  // namespace

VirtualPc::VirtualPc(const Settings& settings, bool mouse, Host& host, Lpt1Host& lpt1)
    : host_(host),
      video_(settings.adapter, settings.rows, settings.blink),
      dos_(*this, lpt1),
      mouse_(mouse) {
  // The pointer ranges over the whole text screen, whatever its rows.
  input_.Mouse().SetScreenSize(80, video_.Rows());
}

void VirtualPc::Interrupt(uint8_t number, pc::Registers& regs) {
  switch (number) {
    case 0x10:
      video_.Interrupt10(regs);
      activity_ = true;
      break;
    case 0x15:
      if (regs.Ah() == 0x86) {
        Delay(regs);
      } else {
        regs.SetAh(0x86);  // function not supported
        regs.carry = true;
      }
      break;
    case 0x16:
      Keyboard(regs);
      break;
    case 0x21:
      dos_.Interrupt21(regs);
      break;
    case pc::kMouseInterrupt:
      // A query that finds the mouse moved or clicked hands the program
      // work: the key check that follows it must not wait.
      if (mouse_ && input_.Mouse().Changed()) activity_ = true;
      if (mouse_) input_.Mouse().Interrupt33(regs);
      break;
    default:
      break;
  }
}

uint8_t VirtualPc::InPort(uint16_t port) { return port == 0x3DA ? video_.ReadStatus() : 0xFF; }

uint16_t VirtualPc::ReadLowWord(uint16_t offset) {
  switch (offset) {
    case pc::kMouseVectorOffset:
      return mouse_ ? kMouseHandlerOffset : 0;
    case pc::kBreakFlagWord:
      return break_seen_ ? pc::kBreakFlagBit : 0;
    default:
      return 0;
  }
}

void VirtualPc::StoreVideoWord(uint16_t segment, uint16_t offset, uint16_t value) {
  video_.Store(segment, offset, value);
  activity_ = true;
}

void VirtualPc::StandardOutput(const uint8_t* data, size_t size) {
  Flush();
  output_.append(reinterpret_cast<const char*>(data), size);
}

void VirtualPc::Notice(const std::string& line) { notices_.push_back(line); }

void VirtualPc::ShowStatus(const std::string& line) {
  status_ = line;
  status_changed_ = true;
  Flush();
}

void VirtualPc::Exit(uint8_t code) {
  Flush();
  host_.End(code, output_, notices_);
  std::abort();  // End does not come back
}

// Flush takes in the host's input too; a screen to redraw after a resume or a
// resize is not left blank for the length of a long wait.
bool VirtualPc::Broken() {
  Flush();
  return break_seen_;
}

// Once a break has been seen the program is ending because of it; presses
// from then on change nothing either.
void VirtualPc::Watching(bool on) { host_.WatchBreaks(on || break_seen_); }

void VirtualPc::Flush() {
  Pump(0);  // a resize or a resume changes what must be sent
  bool changed = video_.TakeChanged();
  if (!changed && !must_redraw_ && !status_changed_) return;
  status_changed_ = false;
  Frame frame;
  frame.cells = video_.Cells();
  frame.rows = video_.Rows();
  frame.monochrome = video_.Monochrome();
  frame.blink = video_.Blink();
  frame.cursor_visible = video_.CursorVisible();
  frame.cursor_row = video_.CursorRow();
  frame.cursor_col = video_.CursorCol();
  const std::string notice =
      TooSmallNotice(frame.rows, host_.Rows(), host_.Cols(), host_.Text().screen);
  frame.notice = notice.empty() ? status_ : notice;
  host_.Show(frame, must_redraw_);
  must_redraw_ = false;
}

void VirtualPc::Keyboard(pc::Registers& regs) {
  host_.KeyboardAsked();
  KeyboardBios& keys = input_.Keyboard();
  uint8_t function = regs.Ah();
  bool check = function == 0x01 || function == 0x11;
  bool read = function == 0x00 || function == 0x10;
  if (check || read) Pump(0);
  // Flush takes in the host's input too: a key or Ctrl-C may have come with it.
  if (read) {
    while (!keys.HasKey()) {
      Flush();
      if (!keys.HasKey()) Pump(-1);
    }
  } else if (check && !keys.HasKey()) {
    Flush();
    bool polling = last_check_empty_ && host_.NowMs() - last_empty_check_ms_ <= kTightPollMs;
    bool idle = polling && !activity_ && !break_seen_ && !input_.Mouse().Changed();
    if (idle && !keys.HasKey()) Pump(-1);
  }
  last_check_empty_ = check && !keys.HasKey();
  if (last_check_empty_) last_empty_check_ms_ = host_.NowMs();
  activity_ = false;
  keys.Interrupt16(regs);
}

void VirtualPc::Delay(pc::Registers& regs) {
  uint32_t us = (static_cast<uint32_t>(regs.cx) << 16) | regs.dx;
  Flush();
  int64_t end = host_.NowMs() + (int64_t{us} + 999) / 1000;  // no wrap near FFFFFFFFh
  for (int64_t now = host_.NowMs(); now < end; now = host_.NowMs()) {
    Pump(static_cast<int>(end - now));
  }
  regs.carry = false;
  regs.SetAh(0);
}

void VirtualPc::Pump(int timeout_ms) {
  Take(host_.Wait(timeout_ms, input_));
  if (input_.TakeBreak()) Break();
}

void VirtualPc::Take(const HostEvents& events) {
  if (events.breaks > 0) Break();
  if (events.redraw) must_redraw_ = true;
}

// As a PC's BIOS does on Ctrl-Break: the flag at 0040:0071, an empty type-
// ahead buffer, and a 0000 keystroke so that a waiting read returns.
void VirtualPc::Break() {
  break_seen_ = true;
  input_.ClearTypeAhead();
  host_.DropInput();
  input_.Keyboard().Push(KeyStroke{0, 0});
}

}  // namespace vpc
