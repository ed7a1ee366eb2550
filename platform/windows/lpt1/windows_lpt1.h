// LPT1 on a Windows host: the variable LPT1 names where it goes (the real
// device, \\.\LPT1, when it is unset or empty), in the machine's forms
// (platform/machine/lpt1_forms.h), each opened by its port (ports.h); every
// wait through one LptWait, bounded by the LPT1 timeout and ended by the
// Ctrl-C handler's event.
#pragma once

#include <string>

#include "platform/machine/host.h"
#include "platform/windows/lpt1/lpt1_wait.h"

namespace winpc {

class WindowsLpt1 : public vpc::Lpt1Host {
 public:
  // timeout_s: how long a printer (a connect, a command) may take nothing,
  // 0 for ever. `program` titles a printer job. break_event: signalled when
  // a break may have come (the console's Ctrl-C handler), which ends every
  // wait.
  WindowsLpt1(int timeout_s, std::string program, HANDLE break_event);

  // Lpt1Host
  std::string Lpt1Path() override;
  vpc::DestinationOpening OpenLpt1(const std::string& lpt1, vpc::Lpt1Waits& waits) override;
  std::string OpenNotice(const std::string& lpt1, const vpc::Fault& opened) override;

  // What a command on LPT1 wrote, for the end.
  const std::string& Kept() const { return kept_; }

 private:
  std::string program_;
  LptWait wait_;
  std::string kept_;
};

}  // namespace winpc
