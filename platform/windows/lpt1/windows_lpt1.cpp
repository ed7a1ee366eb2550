#include "platform/windows/lpt1/windows_lpt1.h"

#include "platform/machine/lpt1_forms.h"
#include "platform/windows/lpt1/open_notice.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/text/environment.h"

namespace winpc {
namespace {

// The Windows openers of LPT1's forms, their waits through one LptWait.
class WindowsOpeners : public vpc::Lpt1Openers {
 public:
  WindowsOpeners(const std::string& program, LptWait& wait, std::string& kept)
      : program_(program), wait_(wait), kept_(kept) {}

  DestinationOpening OpenPath(const std::string& path) override {
    return OpenPathPort(path, wait_);
  }
  DestinationOpening OpenQueue(const std::string& queue) override {
    return OpenPrinterJob(queue, program_, wait_);
  }
  DestinationOpening OpenSocket(const vpc::SocketAddress& address) override {
    return OpenSocketPort(address, wait_);
  }
  DestinationOpening OpenCommand(const std::string& command) override {
    return OpenCommandPort(command, wait_, kept_);
  }

 private:
  const std::string& program_;
  LptWait& wait_;
  std::string& kept_;
};

}  // namespace

WindowsLpt1::WindowsLpt1(int timeout_s, std::string program, HANDLE break_event)
    : program_(std::move(program)), wait_(timeout_s, break_event) {}

std::string WindowsLpt1::Lpt1Path() {
  const char* lpt1 = Variable("LPT1");
  return lpt1 != nullptr && *lpt1 != '\0' ? lpt1 : "\\\\.\\LPT1";
}

vpc::DestinationOpening WindowsLpt1::OpenLpt1(const std::string& lpt1, vpc::Lpt1Waits& waits) {
  wait_.Use(&waits);
  WindowsOpeners openers(program_, wait_, kept_);
  return vpc::OpenLpt1Form(lpt1, vpc::HostKind::kWindows, openers);
}

std::string WindowsLpt1::OpenNotice(const std::string& lpt1, const vpc::Fault& opened) {
  return winpc::OpenNotice(lpt1, opened, program_);
}

}  // namespace winpc
