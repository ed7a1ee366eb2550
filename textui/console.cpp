/*
 * Drives the text screen and keyboard through BIOS and DOS interrupts, passing each request and
 * its answer in a pc::Registers. InitConsole goes first: it settles the video mode, reads the
 * colours and bottom row that ClearScreen uses, and arms the break check. KeyAvailable and ReadKey
 * both run that check, which can end the program inside them.
 */
#include "textui/console.h"

#include "platform/bios_data.h"
#include "platform/break_exit.h"
#include "platform/pc.h"

uint8_t ConsoleAttr = 0x07;

namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kDefaultBottomRow = 24;

uint8_t bottom_row = kDefaultBottomRow;
bool break_armed = false;
bool scan_pending = false;
uint8_t pending_scan = 0;

pc::Registers Video(uint16_t ax) {
  pc::Registers r;
  r.ax = ax;
  return r;
}

bool KeyWaiting() {
  pc::Registers r;
  r.ax = 0x0100;
  r.zero = true;  // a PC that does not answer has no key
  pc::Int(0x16, r);
  return !r.zero;
}

uint16_t ReadKeystroke() {
  pc::Registers r;
  r.ax = 0x0000;
  pc::Int(0x16, r);
  return r.ax;
}

void WriteChar(uint8_t c) {
  pc::Registers r;
  r.ax = 0x0600;
  r.SetDl(c);
  pc::Int(0x21, r);
}

// The Ctrl-Break stop: what was typed is thrown away, "^C" and a line end
// go out, and the program ends without its own end-of-run steps.
void CheckBreak() {
  if (!break_armed || !(pc::Pc().ReadLowWord(pc::kBreakFlagWord) & pc::kBreakFlagBit)) return;
  while (KeyWaiting()) ReadKeystroke();
  for (const char* c = pc::kBreakEcho; *c != '\0'; ++c) WriteChar(static_cast<uint8_t>(*c));
  pc::Terminate(pc::kBreakExitCode);
}

}  // namespace

void InitConsole() {
  pc::Registers r = Video(0x0F00);
  pc::Int(0x10, r);
  uint8_t mode = r.Al();
  if (mode > 3 && mode != 7) {
    r = Video(0x0003);
    pc::Int(0x10, r);
  }

  r = Video(0x0800);
  r.SetBh(0);
  pc::Int(0x10, r);
  // Drops the blink bit, so 0x87 under the cursor gives 0x07.
  ConsoleAttr = static_cast<uint8_t>(r.Ah() & ~kBlinkBit);

  r = Video(0x1130);
  r.SetBh(0);
  r.SetDl(0);
  pc::Int(0x10, r);
  bottom_row = r.Dl() != 0 ? r.Dl() : kDefaultBottomRow;

  scan_pending = false;
  break_armed = true;
}

void ClearScreen() {
  pc::Registers r = Video(0x0600);
  r.SetBh(ConsoleAttr);
  r.cx = 0;
  r.SetDh(bottom_row);
  r.SetDl(79);
  pc::Int(0x10, r);

  r = Video(0x0200);
  r.SetBh(0);
  r.dx = 0;
  pc::Int(0x10, r);
}

bool KeyAvailable() {
  CheckBreak();
  return KeyWaiting();
}

uint8_t ReadKey() {
  // The second half of an extended key is handed over before any break check or BIOS read.
  if (scan_pending) {
    scan_pending = false;
    return pending_scan;
  }
  CheckBreak();
  uint16_t key = ReadKeystroke();
  // On Ctrl-Break the BIOS also puts a 0000 keystroke in the buffer.
  CheckBreak();
  uint8_t ch = static_cast<uint8_t>(key);
  if (ch == 0) {
    pending_scan = static_cast<uint8_t>(key >> 8);
    scan_pending = true;
  }
  return ch;
}

void Delay(uint16_t milliseconds) {
  // Widened before multiplying, as 16 bits would overflow from 66 ms. 1500 ms is 1,500,000 or
  // 0x16E360: CX gets 0x16, DX 0xE360.
  uint32_t us = static_cast<uint32_t>(milliseconds) * 1000u;
  pc::Registers r;
  r.ax = 0x8600;
  r.cx = static_cast<uint16_t>(us >> 16);
  r.dx = static_cast<uint16_t>(us);
  pc::Int(0x15, r);
}

uint8_t WindowBottomRow() { return bottom_row; }
