/*
 * Joins the machine's host calls to a console screen and input that it holds by reference and does
 * not own. A wait reads input first, refits the screen if the window changed, and then asks for a
 * redraw, because refitting blanks the buffer and the next frame must fill it. The end closes the
 * screen before any output is written, so that the text lands in the original buffer.
 */
#include "platform/windows/console/windows_host.h"

#include <windows.h>

#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/run_end.h"
#include "platform/windows/console/wine.h"

namespace winpc {

WindowsHost::WindowsHost(std::string program, ConsoleScreen& screen, ConsoleInput& input,
                         const std::string& kept)
    : program_(std::move(program)),
      screen_(screen),
      input_(input),
      kept_(kept),
      in_terminal_(WineInATerminal()) {}

void WindowsHost::Show(const vpc::Frame& frame, bool redraw) {
  ScreenFrame shown;
  shown.cells = frame.cells;
  shown.rows = frame.rows;
  shown.cursor_visible = frame.cursor_visible;
  shown.cursor_row = frame.cursor_row;
  shown.cursor_col = frame.cursor_col;
  shown.notice = frame.notice;
  screen_.Show(shown, redraw);
}

vpc::HostText WindowsHost::Text() const {
  return {kTextForm, kTextForm, in_terminal_ ? "terminal" : "console window"};
}

vpc::HostEvents WindowsHost::Wait(int timeout_ms, vpc::KeyInput& into) {
  const InputEvents events = input_.Wait(timeout_ms, into, into.Room());
  // Drawn anew at the new size, or with the too-small notice.
  if (events.resized) screen_.FitWindow();
  vpc::HostEvents host;
  host.breaks = events.breaks;
  host.redraw = events.resized;
  return host;
}

void WindowsHost::KeyboardAsked() { BreaksAnswered(); }

void WindowsHost::WatchBreaks(bool on) { WatchingBreaks(on); }

int64_t WindowsHost::NowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Whole seconds and the remainder are scaled apart, so that the full count is never multiplied
  // by 1000 and cannot overflow that way. At 10,000,000 ticks a second, a count of 25,000,000
  // gives 2000 + 500 = 2500 ms.
  return static_cast<int64_t>(now.QuadPart / frequency * 1000 +
                              now.QuadPart % frequency * 1000 / frequency);
}

void WindowsHost::End(uint8_t code, const std::string& output,
                      const std::vector<std::string>& notices) {
  // Ctrl-C from here on is no sign of a program stuck.
  WatchingBreaks(true);
  const bool interrupted = TakeBreaks() > 0;
  screen_.Close();
  input_.Close();
  EndRun(program_, code, output, interrupted, kept_, notices);
}

}  // namespace winpc
