// The machine's host without a screen or a keyboard, for a run that only
// sends (--send): frames go nowhere, no key ever comes, and Ctrl-C is
// SIGINT (from a terminal the program was started in, or kill -INT),
// counted and waking every wait, so that LPT1's waits and faults are the
// menu's own. The end writes the program's output and the notices as the
// tty session's end does.
//
// Its signals: SIGINT counted (the third that no wait answered ends the run
// as Ctrl-C does, "^C" and 255); every signal whose default ends a program
// (but SIGPROF, SIGTRAP and SIGXFSZ, as in the tty session) kills the
// command groups kept in child_groups.h first, then ends the process by it.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/host.h"

namespace vpc {

class ScreenlessHost : public Host {
 public:
  // Installs the signal handlers; `program` names the notices. One per
  // process.
  explicit ScreenlessHost(std::string program);

  // Readable when a break may have come: what LPT1's waits also wait on.
  int WakeFd() const;

  // Host
  void Show(const Frame&, bool) override {}
  int Rows() const override { return 25; }
  int Cols() const override { return 80; }
  HostEvents Wait(int timeout_ms, KeyInput& input) override;
  void DropInput() override {}
  void KeyboardAsked() override {}
  void WatchBreaks(bool on) override;
  int64_t NowMs() override;
  HostText Text() const override;
  [[noreturn]] void End(uint8_t code, const std::string& output,
                        const std::vector<std::string>& notices) override;

 private:
  std::string program_;
};

}  // namespace vpc
