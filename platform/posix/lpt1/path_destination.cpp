// LPT1 as a path: the printer port opened (and locked) when DOS opens LPT1,
// as printer_port.h says; a file emptied just before the first bytes; every
// byte written as it is sent, through the wait.
#include <unistd.h>

#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/printer_port.h"

namespace vpc {
namespace {

class PathDestination : public Destination {
 public:
  PathDestination(int fd, PortWait& wait) : fd_(fd), wait_(wait) {}
  ~PathDestination() override { close(fd_); }
  PathDestination(const PathDestination&) = delete;
  PathDestination& operator=(const PathDestination&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    // A break already there: the file keeps what it held.
    if (wait_.Broken()) return {0, "", true};
    int err = written_ ? 0 : EmptyIfFile(fd_);
    written_ = true;
    if (err == 0) err = WritePort(fd_, data, size, wait_);
    return err == 0 ? Fault{} : SendFault(err, wait_);
  }
  // What was written is on its way already.
  Fault Finish() override { return {}; }
  void Cancel() override {}

 private:
  int fd_;
  PortWait& wait_;
  bool written_ = false;  // a file is emptied before the first write
};

}  // namespace

DestinationOpening OpenPathDestination(const std::string& path, PortWait& wait) {
  DestinationOpening result;
  PortOpening opened = OpenPort(path);
  if (opened.fd < 0) {
    result.fault = {DosOpenError(opened.error), opened.reason};
  } else {
    result.destination = std::make_unique<PathDestination>(opened.fd, wait);
  }
  return result;
}

}  // namespace vpc
