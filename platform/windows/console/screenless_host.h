// The machine's host without a screen or a keyboard, for a run that only
// sends (--send): frames go nowhere, no key ever comes, and Ctrl-C (or
// Ctrl-Break) comes from the one handler (console_breaks.h), waking every
// wait, so that LPT1's waits and faults are the menu's own. It needs no
// console: standard output may be a file or a pipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/host.h"

namespace winpc {

class ScreenlessHost : public vpc::Host {
 public:
  // `program` names the notices; `kept` is what a command wrote, shown at
  // the end. The break handler must be installed.
  ScreenlessHost(std::string program, const std::string& kept);

  // Host
  void Show(const vpc::Frame&, bool) override {}
  int Rows() const override { return 25; }
  int Cols() const override { return 80; }
  vpc::HostEvents Wait(int timeout_ms, vpc::KeyInput& input) override;
  void DropInput() override {}
  void KeyboardAsked() override {}
  void WatchBreaks(bool on) override;
  int64_t NowMs() override;
  vpc::HostText Text() const override;
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override;

 private:
  std::string program_;
  const std::string& kept_;
};

}  // namespace winpc
