// The virtual PC's display adapter: its text video memory, the BIOS video
// services (interrupt 10h) and the status port 3DAh, answering as that
// adapter's BIOS would.
//
// Interrupt 10h:
//   00h set mode (2/3 on colour adapters, 7 on mono; AL bit 7 keeps memory)
//   01h cursor shape (CH bit 5 set, or start line > end line: hidden)
//   02h/03h cursor position (page 0)
//   06h/07h scroll a window up/down, or clear it (AL 0), with attribute BH
//   08h character and attribute at the cursor
//   0Fh AL mode, AH 80 columns, BH page 0
//   1003h blink or bright background (EGA, VGA)
//   1130h font information: CX points, DL last row (EGA, VGA; others leave DL)
//   12h BL=10h adapter information BH 0, BL 3, CX 0009h (EGA, VGA)
//   12h BL=32h video addressing: AL 12h (VGA)
//   1Ah display combination: AL 1Ah, BX 0008h (VGA)
//   1Ch video state buffer size: AL 1Ch (VGA)
// Anything else comes back unchanged, as from a BIOS that lacks it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bios_data.h"
#include "platform/machine/adapter.h"
#include "platform/pc.h"

namespace vpc {

class VideoBios {
 public:
  VideoBios(Adapter adapter, int rows, bool blink);

  void Interrupt10(pc::Registers& regs);
  // The display status register: bit 0 display not enabled, bit 3 vertical
  // retrace, cycling so that every wait for them ends. Reads FFh on mono,
  // whose status port is 3BAh.
  uint8_t ReadStatus();
  // One word stored into video memory; stores outside it are lost.
  void Store(uint16_t segment, uint16_t offset, uint16_t value);

  Adapter Kind() const { return adapter_; }
  bool Monochrome() const { return adapter_ == Adapter::kMono; }
  uint16_t Segment() const {
    return Monochrome() ? pc::kMonoVideoSegment : pc::kColourVideoSegment;
  }
  uint8_t Mode() const { return mode_; }
  int Rows() const { return rows_; }
  bool Blink() const { return blink_; }
  // The visible page: Rows() * 80 words, attribute << 8 | character.
  const uint16_t* Cells() const { return memory_.data(); }
  uint16_t Cell(int row, int col) const { return memory_[row * 80 + col]; }
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }
  uint16_t CursorShape() const { return cursor_shape_; }
  bool CursorVisible() const;

  // Something the screen shows changed since the last call.
  bool TakeChanged();

 private:
  bool EgaOrBetter() const { return adapter_ == Adapter::kVga || adapter_ == Adapter::kEga; }
  void SetMode(uint8_t al);
  void Scroll(pc::Registers& regs, bool up);
  void FontInformation(pc::Registers& regs);
  void AlternateSelect(pc::Registers& regs);
  void Changed() { changed_ = true; }

  Adapter adapter_;
  int rows_;
  bool blink_;
  uint8_t mode_;
  std::vector<uint16_t> memory_;
  int cursor_row_ = 0, cursor_col_ = 0;
  uint16_t cursor_shape_;
  unsigned status_reads_ = 0;
  bool changed_ = true;
};

}  // namespace vpc
