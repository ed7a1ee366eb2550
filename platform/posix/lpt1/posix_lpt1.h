// LPT1 on a POSIX host: the forms of the variable LPT1 (destination.h), each
// wait of theirs through one PortWait bounded by the LPT1 timeout and woken
// by the terminal's event descriptor when a break may have come.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/machine/host.h"
#include "platform/posix/lpt1/port_wait.h"

namespace vpc {

class PosixLpt1 : public Lpt1Host, private BreakSource, private Stalls {
 public:
  // timeout_s: how long a printer (a connect, a command) may take nothing,
  // 0 for ever. break_fd: the descriptor that becomes readable when a break
  // may have come, asked at each wait (-1: none).
  PosixLpt1(int timeout_s, std::function<int()> break_fd);

  // Lpt1Host
  std::string Lpt1Path() override;
  DestinationOpening OpenLpt1(const std::string& lpt1, Lpt1Waits& waits) override;
  std::string OpenNotice(const std::string& lpt1, const Fault& opened) override;

 private:
  // BreakSource and Stalls: the machine's side of the waits, and the
  // descriptor that wakes one.
  int BreakFd() override { return break_fd_(); }
  bool Broken() override { return waits_ != nullptr && waits_->Broken(); }
  void Watching(bool on) override {
    if (waits_ != nullptr) waits_->Watching(on);
  }
  void Stalled(Holding what) override {
    if (waits_ != nullptr) waits_->Stalled(what);
  }
  void Moving() override {
    if (waits_ != nullptr) waits_->Moving();
  }

  std::function<int()> break_fd_;
  Lpt1Waits* waits_ = nullptr;
  PortWait wait_;  // every LPT1 wait, whatever the destination
};

}  // namespace vpc
