/*
 * Runs Xvfb inside a PtyTerminal and drives its windows with short-lived xdotool processes.
 * Start() reads the display number from the server's terminal output and stores it in display_;
 * the window methods pass it on through Environment(), so Start() must have succeeded before they
 * are called. Each of them waits for its xdotool runs, up to kWaitMs apiece.
 */
#include "tests/support/x_server.h"

#include <cstdlib>

namespace tests {
namespace {

bool OnPath(const std::string& binary) {
  return std::system(("command -v " + binary + " >/dev/null 2>&1").c_str()) == 0;
}

// The line of digits Xvfb -displayfd writes, once it is complete.
std::string DisplayNumber(const std::string& out) {
  // Only lines ended by '\n' count, so a number half written is not taken. The terminal may end
  // lines with "\r\n": "in use\r\n99\r\n" skips the first line and gives "99".
  size_t from = 0;
  for (size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = out.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
  }
  return "";
}

}  // namespace

bool XServer::Installed(std::string& missing) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!OnPath(tool)) {
      missing = tool;
      return false;
    }
  }
  return true;
}

bool XServer::Start(std::string& why) {
  // It must not reset when its last client leaves: a reset drops every
  // connection still being set up, and xdotool's come and go.
  if (!xvfb_.Start({"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp"})) {
    why = "Xvfb does not start";
    return false;
  }
  // Its own messages (a display already taken) come on the same terminal.
  std::string number;
  // Each check parses the whole output again and leaves its result in `number`, which is therefore
  // set once the wait succeeds.
  if (!xvfb_.WaitFor([&] { return !(number = DisplayNumber(xvfb_.Output())).empty(); },
                     2 * kWaitMs)) {
    why = "Xvfb gave no display: " + xvfb_.Output();
    return false;
  }
  display_ = ":" + number;
  return true;
}

std::string XServer::FindWindow(const std::string& name) const {
  std::string found =
      RunDetached({"xdotool", "search", "--name", name}, Environment(), kWaitMs).out;
  return found.substr(0, found.find('\n'));
}

void XServer::Keys(const std::string& window, const std::vector<std::string>& keys) const {
  // The key commands name no window and go to whichever has the focus, so --sync waits for the
  // focus to change first.
  RunDetached({"xdotool", "windowfocus", "--sync", window}, Environment(), kWaitMs);
  for (const std::string& key : keys) {
    RunDetached({"xdotool", "key", "--delay", "50", key}, Environment(), kWaitMs);
  }
}

void XServer::Resize(const std::string& window, int width, int height) const {
  RunDetached({"xdotool", "windowsize", window, std::to_string(width), std::to_string(height)},
              Environment(), kWaitMs);
}

std::string XServer::Geometry(const std::string& window) const {
  const std::string shell =
      RunDetached({"xdotool", "getwindowgeometry", "--shell", window}, Environment(), kWaitMs).out;
  // The value between "NAME=" and the line's end: "WIDTH=640\nHEIGHT=480\n" gives "640" and "480",
  // joined below as "640x480".
  auto field = [&](const std::string& name) {
    const size_t at = shell.find(name + "=");
    return at == std::string::npos
               ? std::string()
               : shell.substr(at + name.size() + 1, shell.find('\n', at) - at - name.size() - 1);
  };
  const std::string width = field("WIDTH"), height = field("HEIGHT");
  return width.empty() || height.empty() ? std::string() : width + "x" + height;
}

}  // namespace tests
