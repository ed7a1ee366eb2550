#include "platform/windows/console/console_breaks.h"

#include <atomic>

namespace winpc {
namespace {

constexpr int kBreaksBeforeHardStop = 3;
constexpr uint8_t kBreakExitCode = 255;
constexpr char kBreakEcho[] = "^C\r\n";

BreakActions actions;
HANDLE event = nullptr;
std::atomic<int> breaks{0};
std::atomic<int> unanswered{0};
std::atomic<bool> watching{false};
std::atomic<bool> ending{false};

[[noreturn]] void EndHere(bool echo, UINT code) {
  // One thread ends the program; any other that gets here waits for that.
  if (ending.exchange(true)) {
    for (;;) Sleep(INFINITE);
  }
  if (actions.give_back != nullptr) actions.give_back();
  if (echo) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kBreakEcho, sizeof kBreakEcho - 1, &written,
              nullptr);
  }
  ExitProcess(code);
}

BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
      breaks.fetch_add(1);
      const bool stuck = unanswered.fetch_add(1) + 1 >= kBreaksBeforeHardStop;
      if (stuck && !watching.load()) EndHere(true, kBreakExitCode);
      SetEvent(event);
      return TRUE;
    }
    default:
      // The console closes, the user logs off, Windows shuts down: Windows
      // ends the process soon after this returns, so end it here, the
      // console given back and nothing more sent.
      EndHere(false, kBreakExitCode);
  }
}

}  // namespace

void InstallBreakHandler(const BreakActions& given) {
  actions = given;
  if (event == nullptr) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A parent that turned Ctrl-C off (a NULL handler) passed that on to us:
  // no handler of ours would ever be called.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

HANDLE BreakEvent() {
  if (event == nullptr) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

int TakeBreaks() {
  ResetEvent(BreakEvent());
  return breaks.exchange(0);
}

void BreaksAnswered() { unanswered.store(0); }

void WatchingBreaks(bool on) { watching.store(on); }

}  // namespace winpc
