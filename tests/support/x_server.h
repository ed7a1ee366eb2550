// A private X server (Xvfb) for the tests that need windows, and what they
// do to a window there through xdotool: find it, type into it, resize it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

namespace tests {

class XServer {
 public:
  // Whether Xvfb and xdotool are installed; else `missing` names one.
  static bool Installed(std::string& missing);
  // Starts the server on a display it picks; false, saying why, when it
  // does not come up.
  bool Start(std::string& why);
  // DISPLAY for the programs that use it.
  std::map<std::string, std::string> Environment() const { return {{"DISPLAY", display_}}; }

  // The first window whose name holds `name`; "" when there is none.
  std::string FindWindow(const std::string& name) const;
  // Focuses `window` and types `keys` (xdotool key names) into it.
  void Keys(const std::string& window, const std::vector<std::string>& keys) const;
  // Resizes `window` to width x height pixels.
  void Resize(const std::string& window, int width, int height) const;
  // Its size, "WIDTHxHEIGHT" in pixels; "" when it cannot be read.
  std::string Geometry(const std::string& window) const;

 private:
  PtyTerminal xvfb_;
  std::string display_;
};

}  // namespace tests
