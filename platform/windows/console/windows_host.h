// The machine's host on a Windows console: frames through the console
// screen, keys and mouse from the console's input, Ctrl-C from the one
// handler, the clock, and the end: the console given back, the program's
// output, what a command on LPT1 wrote, the notices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/host.h"
#include "platform/windows/console/console_input.h"
#include "platform/windows/console/console_screen.h"

namespace winpc {

class WindowsHost : public vpc::Host {
 public:
  // Text from outside as the console shows it: UTF-8 on its way to the
  // console's UTF-16, paths with their backslashes as typed.
  static constexpr vpc::TextForm kTextForm{true, true};

  // `program` names the notices; `kept` is what a command wrote, shown at
  // the end. All must outlive the host.
  WindowsHost(std::string program, ConsoleScreen& screen, ConsoleInput& input,
              const std::string& kept);

  // Host
  void Show(const vpc::Frame& frame, bool redraw) override;
  int Rows() const override { return screen_.Rows(); }
  int Cols() const override { return screen_.Cols(); }
  vpc::HostEvents Wait(int timeout_ms, vpc::KeyInput& input) override;
  void DropInput() override { input_.Drop(); }
  void KeyboardAsked() override;
  void WatchBreaks(bool on) override;
  int64_t NowMs() override;
  vpc::HostText Text() const override;
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override;

 private:
  std::string program_;
  ConsoleScreen& screen_;
  ConsoleInput& input_;
  const std::string& kept_;
  bool in_terminal_;  // wine in a terminal: no console window to speak of
};

}  // namespace winpc
