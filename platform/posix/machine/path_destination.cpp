// LPT1 as a path: the printer port opened when DOS opens LPT1, as it always
// was; every byte written as it is sent.
#include <unistd.h>

#include <cstring>

#include "platform/posix/machine/destination_forms.h"
#include "platform/posix/machine/dos_errors.h"
#include "platform/posix/machine/printer_port.h"

namespace vpc {
namespace {

class PathDestination : public Destination {
 public:
  explicit PathDestination(int fd) : fd_(fd) {}
  ~PathDestination() override { close(fd_); }
  PathDestination(const PathDestination&) = delete;
  PathDestination& operator=(const PathDestination&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    const int err = WriteAll(fd_, data, size);
    if (err == 0) return {};
    return {DosWriteError(err), std::strerror(err)};
  }
  // What was written is on its way already.
  Fault Finish() override { return {}; }
  void Cancel() override {}

 private:
  int fd_;
};

}  // namespace

DestinationOpening OpenPathDestination(const std::string& path) {
  DestinationOpening result;
  PortOpening opened = OpenPort(path);
  if (opened.fd < 0) {
    result.fault = {DosOpenError(opened.error), opened.reason};
  } else {
    result.destination = std::make_unique<PathDestination>(opened.fd);
  }
  return result;
}

}  // namespace vpc
