// Draws text video memory to a terminal: keeps the last frame sent and turns
// the next one into the fewest bytes it can (changed cells only, erase to
// line end, terminal scrolling of moved rows), with CP437 glyphs and the
// adapter's colours or monochrome attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/host.h"
#include "platform/posix/terminal/render/terminal_state.h"

namespace vpc {

struct TerminalTraits {
  bool utf8 = true;  // else ASCII look-alikes
  // 16 or more; 8 or fewer (Linux console, no-colour terminals): bright as
  // bold/blink, and scrolling without SU/SD.
  int colours = 16;
  int rows = 25, cols = 80;  // the terminal's size
  // Erase fills with the SGR background (terminfo bce); GNU screen, for one,
  // erases in the terminal's own colours unless told otherwise.
  bool back_colour_erase = true;
};

class Renderer {
 public:
  explicit Renderer(TerminalTraits traits);
  // The bytes that bring the terminal from the last frame sent to this one.
  std::string Render(const Frame& frame);
  // The terminal's contents are unknown (start, resize, resume): the next
  // Render redraws everything.
  void Invalidate();
  // The terminal's size, as it says; what is kept of it is bounded.
  void Resize(int rows, int cols);
  const TerminalTraits& Traits() const { return traits_; }

 private:
  // The frame's display cells into target_; how many rows show the PC screen.
  int BuildTarget(const Frame& frame);

  TerminalTraits traits_;
  std::vector<render::Cell> shown_;   // display cells the terminal shows, rows * cols
  std::vector<render::Cell> target_;  // display cells of the frame being rendered
  render::TermState state_;           // what the terminal was last told
  bool valid_ = false;
};

}  // namespace vpc
