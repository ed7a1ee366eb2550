#include "platform/machine/video_bios.h"

#include <algorithm>

namespace vpc {
namespace {

constexpr uint16_t kBlank = 0x0720;
constexpr size_t kMemoryWords = 0x4000;  // 32 KiB, as much as a colour adapter has
constexpr uint16_t kColourCursor = 0x0607;
constexpr uint16_t kMonoCursor = 0x0B0C;
constexpr uint8_t kCursorOff = 0x20;  // CH bit 5

// One cycle of the status register: mostly the display drawing a line
// (bit 0 clear), horizontal blanking in between, and a vertical retrace
// (bits 3 and 0) once a cycle.
constexpr uint8_t kStatusCycle[] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x09, 0x09};

// The font height each adapter uses for its row counts.
uint16_t Points(Adapter adapter, int rows) {
  if (rows > 25) return 8;
  return adapter == Adapter::kVga ? 16 : 14;
}

}  // namespace

VideoBios::VideoBios(Adapter adapter, int rows, bool blink)
    : adapter_(adapter),
      rows_(rows),
      blink_(blink),
      mode_(adapter == Adapter::kMono ? 7 : 3),
      memory_(kMemoryWords, kBlank),
      cursor_shape_(adapter == Adapter::kMono ? kMonoCursor : kColourCursor) {}

bool VideoBios::CursorVisible() const {
  uint8_t start = static_cast<uint8_t>(cursor_shape_ >> 8);
  uint8_t end = static_cast<uint8_t>(cursor_shape_);
  return !(start & kCursorOff) && (start & 0x1F) <= (end & 0x1F);
}

bool VideoBios::TakeChanged() {
  bool c = changed_;
  changed_ = false;
  return c;
}

uint8_t VideoBios::ReadStatus() {
  if (Monochrome()) return 0xFF;
  return kStatusCycle[status_reads_++ % sizeof kStatusCycle];
}

void VideoBios::Store(uint16_t segment, uint16_t offset, uint16_t value) {
  if (segment != Segment()) return;
  size_t word = offset / 2;
  if (offset % 2 == 0) {
    if (word >= memory_.size() || memory_[word] == value) return;
    memory_[word] = value;
  } else {
    // A store that straddles two cells: the high byte of one, the low of the next.
    if (word + 1 >= memory_.size()) return;
    memory_[word] = static_cast<uint16_t>((memory_[word] & 0x00FF) | (value << 8));
    memory_[word + 1] = static_cast<uint16_t>((memory_[word + 1] & 0xFF00) | (value >> 8));
  }
  if (word < static_cast<size_t>(rows_) * 80) Changed();
}

void VideoBios::Interrupt10(pc::Registers& r) {
  switch (r.Ah()) {
    case 0x00:
      SetMode(r.Al());
      break;
    case 0x01:
      cursor_shape_ = r.cx;
      Changed();
      break;
    case 0x02:
      cursor_row_ = std::min<int>(r.Dh(), rows_ - 1);
      cursor_col_ = std::min<int>(r.Dl(), 79);
      Changed();
      break;
    case 0x03:
      r.cx = cursor_shape_;
      r.SetDh(static_cast<uint8_t>(cursor_row_));
      r.SetDl(static_cast<uint8_t>(cursor_col_));
      break;
    case 0x06:
    case 0x07:
      Scroll(r, r.Ah() == 0x06);
      break;
    case 0x08:
      r.ax = Cell(cursor_row_, cursor_col_);
      break;
    case 0x0F:
      r.SetAl(mode_);
      r.SetAh(80);
      r.SetBh(0);
      break;
    case 0x10:
      if (EgaOrBetter() && r.Al() == 0x03) {
        blink_ = r.Bl() != 0;
        Changed();
      }
      break;
    case 0x11:
      if (r.Al() == 0x30) FontInformation(r);
      break;
    case 0x12:
      AlternateSelect(r);
      break;
    case 0x1A:
      if (adapter_ == Adapter::kVga && r.Al() == 0x00) {
        r.SetAl(0x1A);
        r.bx = 0x0008;  // VGA with colour display, no second display
      }
      break;
    case 0x1C:
      if (adapter_ == Adapter::kVga) r.SetAl(0x1C);
      break;
    default:
      break;
  }
}

void VideoBios::SetMode(uint8_t al) {
  uint8_t mode = al & 0x7F;
  bool ok = Monochrome() ? mode == 7 : (mode == 2 || mode == 3);
  if (!ok) return;  // a mode this adapter has not got, or not text: ignored
  mode_ = mode;
  if (!(al & 0x80)) std::fill(memory_.begin(), memory_.end(), kBlank);
  cursor_row_ = cursor_col_ = 0;
  cursor_shape_ = Monochrome() ? kMonoCursor : kColourCursor;
  Changed();
}

void VideoBios::Scroll(pc::Registers& r, bool up) {
  int top = r.Ch(), left = r.Cl();
  int bottom = std::min<int>(r.Dh(), rows_ - 1), right = std::min<int>(r.Dl(), 79);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int lines = r.Al();
  if (lines == 0 || lines > height) lines = height;
  uint16_t fill = static_cast<uint16_t>((r.Bh() << 8) | 0x20);
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + lines : row - lines;
    bool inside = up ? from <= bottom : from >= top;
    for (int col = left; col <= right; ++col) {
      memory_[row * 80 + col] = inside ? memory_[from * 80 + col] : fill;
    }
  }
  Changed();
}

void VideoBios::FontInformation(pc::Registers& r) {
  if (!EgaOrBetter()) return;
  r.cx = Points(adapter_, rows_);
  r.SetDl(static_cast<uint8_t>(rows_ - 1));
}

void VideoBios::AlternateSelect(pc::Registers& r) {
  switch (r.Bl()) {
    case 0x10:
      if (EgaOrBetter()) {
        r.SetBh(0);     // colour mode
        r.SetBl(3);     // 256 KiB
        r.cx = 0x0009;  // feature bits 0, switch settings 9
      }
      break;
    case 0x32:
      if (adapter_ == Adapter::kVga) r.SetAl(0x12);
      break;
    default:
      break;
  }
}

}  // namespace vpc
