/*
 * Answers the machine's host calls with no console: waits sleep on the break event alone, and the
 * end hands the output, the notices and the pending breaks to EndRun. The kept text is held by
 * reference and read only at the end, so its string must outlive the host.
 */
#include "platform/windows/console/screenless_host.h"

#include <windows.h>

#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/run_end.h"
#include "platform/windows/console/windows_host.h"

namespace winpc {

ScreenlessHost::ScreenlessHost(std::string program, const std::string& kept)
    : program_(std::move(program)), kept_(kept) {}

vpc::HostEvents ScreenlessHost::Wait(int timeout_ms, vpc::KeyInput&) {
  if (timeout_ms != 0) {
    // Zero skips this sleep and only looks; a negative timeout has no limit. Breaks are taken
    // afterwards however the sleep ended.
    WaitForSingleObject(BreakEvent(), timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
  }
  vpc::HostEvents events;
  events.breaks = TakeBreaks();
  return events;
}

void ScreenlessHost::WatchBreaks(bool on) { WatchingBreaks(on); }

// As the console host shows the notices.
vpc::HostText ScreenlessHost::Text() const {
  return {WindowsHost::kTextForm, WindowsHost::kTextForm, "console window"};
}

int64_t ScreenlessHost::NowMs() { return static_cast<int64_t>(GetTickCount64()); }

void ScreenlessHost::End(uint8_t code, const std::string& output,
                         const std::vector<std::string>& notices) {
  WatchingBreaks(true);  // Ctrl-C from here on is no sign of a program stuck
  EndRun(program_, code, output, TakeBreaks() > 0, kept_, notices);
}

}  // namespace winpc
