// The terminal as the virtual PC sees it: bytes out, bytes and events in,
// and the end of the run. The tty session is the real one; tests use fakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/host.h"  // kBreakEcho, kBreakExitCode
#include "platform/posix/terminal/terminal_input.h"

namespace vpc {

struct TerminalEvents {
  int breaks = 0;        // Ctrl-C presses since the last Wait
  bool resized = false;  // the terminal is now rows x cols
  int rows = 0, cols = 0;
  bool resumed = false;  // back from a stop: its contents are unknown
};

// What the end of a run reads the terminal's input through: the same
// decoder as every read before it, so that a sequence begun before the end
// is finished there.
class EndInput {
 public:
  // Bytes the end read at now_ms.
  virtual void Read(const char* bytes, size_t size, int64_t now_ms) = 0;
  // What was typed that the program never read, as typed, for the shell;
  // each call gives what came since the one before.
  virtual std::string Unread() = 0;

 protected:
  ~EndInput() = default;
};

// The terminal is also where the input's answers and signal keys go
// (SessionInput): a terminal that sends neither ignores them.
class Terminal : public SessionInput {
 public:
  // One frame's bytes, written out whole.
  virtual void Write(const std::string& bytes) = 0;
  // Waits up to timeout_ms (0: only looks, -1: no limit) for input or an
  // event; appends the bytes read to `input`. With no `input` the terminal
  // is not read (its own buffer holds what comes), and only events end the
  // wait.
  virtual TerminalEvents Wait(int timeout_ms, std::string* input) = 0;
  // The program has asked the keyboard since the last Ctrl-C, so it is not
  // stuck; the session may count presses from here.
  virtual void KeyboardAsked() = 0;
  // A descriptor that becomes readable when Wait has an event to report (a
  // Ctrl-C, a resize, a resume); -1 when there is none.
  virtual int EventFd() { return -1; }
  // On while the program is in a wait that Ctrl-C ends at once (a send to
  // the printer) or is ending: presses then never count as it being stuck.
  virtual void WatchBreaks(bool on) { (void)on; }
  // SessionInput
  void Answered(Answer answer, int64_t now_ms) override {
    (void)answer;
    (void)now_ms;
  }
  void SignalKey(int sig) override { (void)sig; }
  // The key reports that stand for signals now (none while the terminal
  // sends no key reports).
  virtual SignalKeys SignalKeysNow() { return {}; }
  // Where End reads what the terminal still sends (null: nowhere); what
  // was typed that the program never read goes back to the shell from it.
  virtual void SetEndInput(EndInput* input) { (void)input; }
  // An answer to a request of the session's own (not the program's) that
  // may still come: until when (on the NowMs clock, -1: none is due), and
  // how long the rest of one that has begun may take.
  struct AnswerDue {
    int64_t until_ms = -1;
    int64_t rest_ms = 0;
  };
  virtual AnswerDue AnswerDueNow() { return {}; }
  // Milliseconds of a monotonic clock.
  virtual int64_t NowMs() = 0;
  // Gives the terminal back, shows the program's standard output and the
  // notices, and ends the process with `code`.
  [[noreturn]] virtual void End(uint8_t code, const std::string& output,
                                const std::vector<std::string>& notices) = 0;

 protected:
  ~Terminal() = default;
};

}  // namespace vpc
