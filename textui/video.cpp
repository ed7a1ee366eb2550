#include "textui/video.h"

#include "platform/bios_data.h"
#include "platform/pc.h"

uint16_t VideoSegment = pc::kColourVideoSegment;
uint16_t WriteSegment = pc::kColourVideoSegment;
uint16_t WriteOffset = 0;
bool SnowCheck = false;

namespace {

constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint8_t kDisplayNotEnabled = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;

// Asks for services an EGA-class or later BIOS knows. One register set goes
// through all three calls: each step sets only what it names, the rest is
// whatever the previous call left.
bool HasEgaOrBetter() {
  pc::Registers r;
  r.ax = 0x1C00;  // size of the video state buffer
  r.cx = 0x0007;  // all three kinds of state
  pc::Int(0x10, r);
  if (r.Al() == 0x1C) return true;

  r.ax = 0x1200;  // video addressing: enable
  r.SetBl(0x32);
  pc::Int(0x10, r);
  if (r.Al() == 0x12) return true;

  r.SetAh(0x12);  // adapter information
  r.SetBl(0x10);
  r.cx = 0xFFFF;
  pc::Int(0x10, r);
  return r.cx != 0xFFFF;
}

// Waits until storing into video memory cannot cause snow: at once during a
// vertical retrace, otherwise just after the next horizontal blanking begins
// (one already under way is let pass first). Interrupts must be masked.
void WaitForRetrace() {
  pc::Services& p = pc::Pc();
  for (;;) {
    uint8_t status = p.InPort(kStatusPort);
    if (status & kVerticalRetrace) return;
    if (!(status & kDisplayNotEnabled)) break;
  }
  while (!(p.InPort(kStatusPort) & kDisplayNotEnabled)) {
  }
}

}  // namespace

void InitScreen() { DetectDisplay(); }

void DetectDisplay() {
  pc::Registers r;
  r.ax = 0x0F00;  // current video mode
  pc::Int(0x10, r);
  if (r.Al() == 7) {
    VideoSegment = pc::kMonoVideoSegment;
    SnowCheck = false;
  } else {
    VideoSegment = pc::kColourVideoSegment;
    SnowCheck = !HasEgaOrBetter();
  }
  WriteSegment = VideoSegment;
  WriteOffset = 0;
}

TextAttr MakeAttr(uint8_t fore, uint8_t back) { return static_cast<TextAttr>(fore | back << 4); }

void WriteAt(uint8_t column, uint8_t row, TextAttr attr, TextRef text) {
  uint16_t offset = static_cast<uint16_t>(static_cast<uint8_t>(row - 1) * 160u +
                                          (column - 1u) * 2u + WriteOffset);
  uint8_t n = text.Length();
  if (n == 0) return;
  pc::Services& p = pc::Pc();
  uint16_t high = static_cast<uint16_t>(attr << 8);
  for (uint8_t i = 0; i < n; ++i) {
    uint16_t cell = static_cast<uint16_t>(high | text[i]);
    if (SnowCheck) {
      p.DisableInterrupts();
      WaitForRetrace();
      p.StoreVideoWord(WriteSegment, offset, cell);
      p.EnableInterrupts();
    } else {
      p.StoreVideoWord(WriteSegment, offset, cell);
    }
    offset = static_cast<uint16_t>(offset + 2);
  }
}
