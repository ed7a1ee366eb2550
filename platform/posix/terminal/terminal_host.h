// The machine's host on a POSIX terminal: frames through the renderer,
// keys and mouse reports through the terminal input decoder, and the clock,
// the waits and the end from the terminal (the tty session, or a test's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/host.h"
#include "platform/posix/terminal/render/renderer.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/terminal_input.h"

namespace vpc {

class TerminalHost : public Host, private EndInput {
 public:
  TerminalHost(const TerminalTraits& traits, InputOptions input, Terminal& terminal);

  // Host
  void Show(const Frame& frame, bool redraw) override;
  int Rows() const override { return renderer_.Traits().rows; }
  int Cols() const override { return renderer_.Traits().cols; }
  HostEvents Wait(int timeout_ms, KeyInput& input) override;
  void DropInput() override { input_.DropHeld(); }
  void KeyboardAsked() override { terminal_.KeyboardAsked(); }
  void WatchBreaks(bool on) override { terminal_.WatchBreaks(on); }
  int64_t NowMs() override { return terminal_.NowMs(); }
  HostText Text() const override;
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override;

  // Records the terminal's input from now on (VPC_TRACE); a trace that
  // stops early is named in a notice at the end.
  void TraceInput(InputTrace* trace);

 private:
  // EndInput: the end's reads, through the same input.
  void Read(const char* bytes, size_t size, int64_t now_ms) override;
  std::string Unread() override;
  // A read, at now_ms, into `into`.
  void Take(const std::string_view bytes, int64_t now_ms, KeyInput& into);

  Terminal& terminal_;
  Renderer renderer_;
  TerminalInput input_;
  InputTrace* trace_ = nullptr;
  KeyInput* into_ = nullptr;  // the last Wait's: the end reads into it too
};

}  // namespace vpc
