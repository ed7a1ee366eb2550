/*
 * Spells escape sequences as bytes, keeping no record of the terminal's state. The free functions
 * append straight to the caller's string, while an Sgr is assembled in its own fixed buffer, so
 * its length is known before anything is sent. Its constructor writes the CSI, Add appends
 * parameters and End must come last.
 */
#include "platform/posix/terminal/render/ansi_writer.h"

#include <charconv>

namespace vpc::ansi {

using render::Bg;
using render::Cell;
using render::Fg;
using render::Flags;
using render::kAny;
using render::kBlink;
using render::kBold;
using render::kDefault;
using render::kReverse;
using render::kUnderline;
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr char kCup = 'H';
constexpr char kMargins = 'r';
constexpr char kSgr = 'm';
constexpr int kSgrReset = 0;

// Each attribute's SGR codes: on, off.
constexpr struct {
  uint8_t flag;
  int on, off;
} kAttributes[] = {{kBold, 1, 22}, {kUnderline, 4, 24}, {kBlink, 5, 25}, {kReverse, 7, 27}};

// The SGR code bases of the colours: normal, bright and the terminal's own.
constexpr int kFgBase = 30, kFgBrightBase = 90, kFgDefault = 39;
constexpr int kBgBase = 40, kBgBrightBase = 100, kBgDefault = 49;

// A BIOS colour's ANSI number: red and blue change places.
constexpr int Ansi(int colour) { return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2; }

// kDefault is tested first, since as 0xFF it would otherwise count as bright. BIOS 12 as a
// foreground is 12 - 8 = 4, which Ansi turns into 1, giving 91.
int ColourCode(uint8_t colour, int base, int bright_base, int default_code) {
  if (colour == kDefault) return default_code;
  return colour < 8 ? base + Ansi(colour) : bright_base + Ansi(colour - 8);
}
int ForegroundCode(uint8_t colour) {
  return ColourCode(colour, kFgBase, kFgBrightBase, kFgDefault);
}
int BackgroundCode(uint8_t colour) {
  return ColourCode(colour, kBgBase, kBgBrightBase, kBgDefault);
}

void AppendNum(std::string& out, int n) {
  // Room for a sign and ten digits, so a 32-bit int cannot overflow it.
  char buf[12];
  const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  out.append(buf, end);
}

}  // namespace

void Append(std::string& out, Op op, int n) {
  out += kCsi;
  if (n != 1) AppendNum(out, n);
  out += static_cast<char>(op);
}

void AppendCursorTo(std::string& out, int row, int col) {
  out += kCsi;
  if (row != 0 || col != 0) AppendNum(out, row + 1);
  if (col != 0) {
    out += ';';
    AppendNum(out, col + 1);
  }
  out += kCup;
}

void AppendMargins(std::string& out, int top, int bottom) {
  out += kCsi;
  AppendNum(out, top + 1);
  out += ';';
  AppendNum(out, bottom + 1);
  out += kMargins;
}

Sgr::Sgr() {
  kCsi.copy(text_, kCsi.size());
  len_ = static_cast<uint8_t>(kCsi.size());
}

// The longest sequence, four attributes turned off and two bright colours, takes 21 of the 40
// bytes.
void Sgr::Add(int code) {
  if (params_++ > 0) text_[len_++] = ';';
  const auto end = std::to_chars(text_ + len_, text_ + sizeof text_, code).ptr;
  len_ = static_cast<uint8_t>(end - text_);
}

void Sgr::End() { text_[len_++] = kSgr; }

Sgr Sgr::Reset(uint8_t flags, uint8_t fg, uint8_t bg) {
  Sgr s;
  s.Add(kSgrReset);
  for (const auto& a : kAttributes) {
    if (flags & a.flag) s.Add(a.on);
  }
  if (fg != kAny && fg != kDefault) s.Add(ForegroundCode(fg));
  if (bg != kDefault) s.Add(BackgroundCode(bg));
  if (s.params_ == 1) s.len_ = static_cast<uint8_t>(kCsi.size());  // CSI m resets alone
  s.End();
  return s;
}

// With no difference at all this yields CSI m, a full reset, so the caller needs a pen that really
// changes.
Sgr Sgr::Change(Cell pen, uint8_t care, uint8_t flags, uint8_t fg, uint8_t bg) {
  Sgr s;
  for (const auto& a : kAttributes) {
    // XOR picks out the attributes that differ: from bold to underline, with both in care, gives
    // 22;4.
    if ((care & a.flag) && ((Flags(pen) ^ flags) & a.flag)) s.Add((flags & a.flag) ? a.on : a.off);
  }
  if (fg != kAny && fg != Fg(pen)) s.Add(ForegroundCode(fg));
  if (bg != Bg(pen)) s.Add(BackgroundCode(bg));
  s.End();
  return s;
}

}  // namespace vpc::ansi
