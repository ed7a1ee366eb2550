#include "platform/windows/lpt1/windows_lpt1.h"

#include <cstdlib>

#include "platform/machine/dos_error_numbers.h"
#include "platform/windows/lpt1/ports.h"

namespace winpc {

WindowsLpt1::WindowsLpt1(int timeout_s, std::string program, HANDLE break_event)
    : program_(std::move(program)), wait_(timeout_s, break_event) {}

std::string WindowsLpt1::Lpt1Path() {
  const char* lpt1 = std::getenv("LPT1");
  return lpt1 != nullptr && *lpt1 != '\0' ? lpt1 : "\\\\.\\LPT1";
}

vpc::DestinationOpening WindowsLpt1::OpenLpt1(const std::string& lpt1, vpc::Lpt1Waits& waits) {
  wait_.Use(&waits);
  const Lpt1Name name = ParseLpt1(lpt1);
  switch (name.form) {
    case Lpt1Form::kPrinter:
      return OpenPrinterJob(name.target, program_, wait_);
    case Lpt1Form::kSocket:
      return OpenSocketPort(name.target, wait_);
    case Lpt1Form::kCommand:
      return OpenCommandPort(name.target, wait_, kept_);
    case Lpt1Form::kPath:
      break;
  }
  if (LooksLikeAForm(name.target)) {
    vpc::DestinationOpening refused;
    refused.fault = {vpc::dos_error::kFileNotFound,
                     "not a form LPT1 knows (printer:, socket:// and | are written so, in lower "
                     "case, at the start); a file of that name is written .\\NAME"};
    return refused;
  }
  return OpenPathPort(name.target, wait_);
}

}  // namespace winpc
