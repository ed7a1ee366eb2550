#include "platform/posix/screenless/screenless_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/posix/process/child_groups.h"
#include "platform/posix/process/death_signals.h"
#include "platform/posix/process/held_job.h"
#include "platform/posix/process/monotonic_clock.h"
#include "platform/posix/terminal/standard_output.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "platform/posix/terminal/write_all.h"

namespace vpc {
namespace {

// Unanswered presses past this many end the run from the handler: a wait
// that should have ended at the first one did not.
constexpr int kHardStopBreaks = 3;
// How long a death waits for the scheduler to answer a held job's cancel.
constexpr int64_t kHeldJobMs = 500;

// What the handlers reach: a handler gets no object.
int wake_pipe[2] = {-1, -1};
std::atomic<int> pending_breaks{0};
std::atomic<int> unanswered_breaks{0};
std::atomic<bool> watching{false};

void Wake() {
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(wake_pipe[1], &byte, 1);  // full: already woken
}

void OnInterrupt(int) {
  const int saved = errno;
  pending_breaks.fetch_add(1);
  if (!watching.load() && unanswered_breaks.fetch_add(1) + 1 >= kHardStopBreaks) {
    KillChildGroups();
    const int64_t deadline = MonotonicMs() + kHeldJobMs;
    SendHeldJobCancel(deadline);
    SayHeldJobLeft(STDERR_FILENO, deadline);
    WriteStandardOutput(kBreakEcho, sizeof kBreakEcho - 1);
    _exit(kBreakExitCode);
  }
  Wake();
  errno = saved;
}

void OnDeath(int sig) {
  KillChildGroups();
  // No terminal to give back: the held job's cancel has the moment alone.
  const int64_t deadline = MonotonicMs() + kHeldJobMs;
  SendHeldJobCancel(deadline);
  SayHeldJobLeft(STDERR_FILENO, deadline);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal the process may not die of (held by a debugger)
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);  // none finds another halfway through
  sigaction(sig, &action, nullptr);
}

void DrainWake() {
  char bytes[64];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

ScreenlessHost::ScreenlessHost(std::string program) : program_(std::move(program)) {
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  SetHandler(SIGINT, OnInterrupt);
  for (int sig : kDeathSignals) SetHandler(sig, OnDeath);
}

int ScreenlessHost::WakeFd() const { return wake_pipe[0]; }

HostEvents ScreenlessHost::Wait(int timeout_ms, KeyInput&) {
  if (pending_breaks.load() == 0 && timeout_ms != 0) {
    pollfd wake = {wake_pipe[0], POLLIN, 0};
    poll(&wake, wake_pipe[0] >= 0 ? 1 : 0, timeout_ms);
  }
  DrainWake();
  HostEvents events;
  events.breaks = pending_breaks.exchange(0);
  return events;
}

void ScreenlessHost::WatchBreaks(bool on) { watching.store(on); }

int64_t ScreenlessHost::NowMs() { return MonotonicMs(); }

// As the tty session shows the notices; there is no last row.
HostText ScreenlessHost::Text() const { return {TextForm{LocaleIsUtf8()}, TextForm{}, "terminal"}; }

void ScreenlessHost::End(uint8_t code, const std::string& output,
                         const std::vector<std::string>& notices) {
  watching.store(true);  // Ctrl-C from here on changes nothing
  const bool interrupted = pending_breaks.load() > 0;
  WriteStandardOutput(output.data(), output.size());
  const std::string_view echo = kBreakEcho;
  const bool shown_break = code == kBreakExitCode && output.ends_with(echo);
  if (interrupted && !shown_break) {
    WriteStandardOutput(echo.data(), echo.size());
    code = kBreakExitCode;
  }
  for (const std::string& line : notices) {
    const std::string text = program_ + ": " + line + "\n";
    WriteAll(STDERR_FILENO, text.data(), text.size());
  }
  exit(code);
}

}  // namespace vpc
