// Draws text video memory to a terminal: keeps the last frame sent and turns
// the next one into the fewest bytes it can (changed cells only, erase to
// line end, terminal scrolling of moved rows), with CP437 glyphs and the
// adapter's colours or monochrome attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

struct TerminalTraits {
  bool utf8 = true;       // else ASCII look-alikes
  int colours = 16;       // 8 (Linux console: bright as bold/blink), 16 or more
  int rows = 25, cols = 80;  // the terminal's size
};

// One frame as the PC shows it.
struct Frame {
  const uint16_t* cells = nullptr;  // rows * 80 video words: attr << 8 | char
  int rows = 25;                    // 25, 43 or 50
  bool monochrome = false;          // MDA attributes
  bool blink = true;                // attribute bit 7: blink (true) or bright background
  bool cursor_visible = false;
  int cursor_row = 0, cursor_col = 0;  // 0-based
};

class Renderer {
 public:
  explicit Renderer(TerminalTraits traits);
  // The bytes that bring the terminal from the last frame sent to this one.
  std::string Render(const Frame& frame);
  // The terminal's contents are unknown (start, resize, resume): the next
  // Render redraws everything.
  void Invalidate();
  void Resize(int rows, int cols);
  const TerminalTraits& Traits() const { return traits_; }

 private:
  TerminalTraits traits_;
  std::vector<uint16_t> shown_;  // what the terminal shows now
  bool valid_ = false;
  // Terminal state as last set by us.
  int cur_row_ = -1, cur_col_ = -1;
  int sgr_ = -1;
  bool cursor_shown_ = true;
};

}  // namespace vpc
