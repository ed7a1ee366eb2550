#include "platform/windows/console/windows_host.h"

#include <windows.h>

#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/console_hold.h"
#include "platform/windows/console/wine.h"
#include "platform/windows/text/console_text.h"

namespace winpc {
namespace {

void WriteAll(DWORD which, const std::string& bytes) {
  HANDLE out = GetStdHandle(which);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

}  // namespace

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
  // The program's output, what a command wrote, then the notices.
  WriteAll(STD_OUTPUT_HANDLE, output);
  const std::string echo = vpc::kBreakEcho;
  const bool shown_break = code == vpc::kBreakExitCode && output.size() >= echo.size() &&
                           output.compare(output.size() - echo.size(), echo.size(), echo) == 0;
  if (interrupted && !shown_break) {
    WriteAll(STD_OUTPUT_HANDLE, echo);
    code = vpc::kBreakExitCode;
  }
  WriteAll(STD_OUTPUT_HANDLE, kept_);
  for (const std::string& line : notices)
    WriteText(STD_ERROR_HANDLE, program_ + ": " + line + "\r\n");
  // A report (Ctrl-C's echo is none) stays until read.
  const size_t said = output.size() - (shown_break ? echo.size() : 0);
  if (said > 0 || !kept_.empty() || !notices.empty()) HoldIfOwnConsole(program_);
  ExitProcess(code);
}

}  // namespace winpc
