#include "platform/posix/terminal/terminal_host.h"

#include <algorithm>
#include <cstdlib>

#include "platform/posix/terminal/terminal_caps.h"

namespace vpc {

TerminalHost::TerminalHost(const TerminalTraits& traits, InputOptions input, Terminal& terminal)
    : terminal_(terminal), renderer_(traits), input_(input, &terminal) {}

void TerminalHost::Show(const Frame& frame, bool redraw) {
  if (redraw) renderer_.Invalidate();
  const std::string bytes = renderer_.Render(frame);
  if (!bytes.empty()) terminal_.Write(bytes);
}

void TerminalHost::TraceInput(InputTrace* trace) {
  trace_ = trace;
  input_.SetTrace(trace);
}

void TerminalHost::End(uint8_t code, const std::string& output,
                       const std::vector<std::string>& notices) {
  terminal_.SetEndInput(into_ ? this : nullptr);
  if (trace_ && !trace_->Failure().empty()) {
    std::vector<std::string> all = notices;
    all.push_back("the input trace (VPC_TRACE) stopped early: " + trace_->Failure());
    terminal_.End(code, output, all);
  }
  terminal_.End(code, output, notices);
  std::abort();  // End does not come back
}

void TerminalHost::Take(const std::string_view bytes, int64_t now_ms, KeyInput& into) {
  input_.SetSignalKeys(terminal_.SignalKeysNow());
  if (!bytes.empty()) {
    input_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms, into);
  }
  // After the bytes: the rest of an answer they finish was still due for them.
  const Terminal::AnswerDue due = terminal_.AnswerDueNow();
  input_.SetAnswerDue(due.until_ms, due.rest_ms);
}

void TerminalHost::Read(const char* bytes, size_t size, int64_t now_ms) {
  Take(std::string_view(bytes, size), now_ms, *into_);
}

std::string TerminalHost::Unread() { return input_.Unread(*into_); }

// The renderer writes the last row a byte a cell: ASCII only there.
HostText TerminalHost::Text() const { return {TextForm{LocaleIsUtf8()}, TextForm{}, "terminal"}; }

HostEvents TerminalHost::Wait(int timeout_ms, KeyInput& into) {
  into_ = &into;
  input_.Continue(into);  // the program may have made room for what is held
  int64_t deadline = input_.Deadline();
  if (deadline >= 0) {
    int until = static_cast<int>(std::max<int64_t>(0, deadline - terminal_.NowMs()));
    timeout_ms = timeout_ms < 0 ? until : std::min(timeout_ms, until);
  }
  std::string bytes;
  // A full type-ahead buffer: the terminal is not read until it drains.
  const TerminalEvents events = terminal_.Wait(timeout_ms, input_.Holding() ? nullptr : &bytes);
  const int64_t now = terminal_.NowMs();
  Take(bytes, now, into);
  deadline = input_.Deadline();
  if (deadline >= 0 && now >= deadline) input_.Expire(now, into);
  if (events.resized) renderer_.Resize(events.rows, events.cols);
  HostEvents out;
  out.breaks = events.breaks;
  out.redraw = events.resized || events.resumed;
  return out;
}

}  // namespace vpc
