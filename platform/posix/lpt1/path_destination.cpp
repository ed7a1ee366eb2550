// LPT1 as a path: the printer port opened (and locked) when DOS opens LPT1,
// as printer_port.h says; a missing file made, or a file emptied, just
// before the first bytes; every byte written as it is sent, through the wait.
#include <unistd.h>

#include <utility>

#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/printer_port.h"

namespace vpc {
namespace {

class PathDestination : public Destination {
 public:
  PathDestination(PortOpening opened, PortWait& wait)
      : fd_(opened.fd), to_make_(std::move(opened.to_make)), wait_(wait) {}
  ~PathDestination() override {
    if (fd_ >= 0) close(fd_);
  }
  PathDestination(const PathDestination&) = delete;
  PathDestination& operator=(const PathDestination&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    // A break already there: the file keeps what it held, or is not made.
    if (wait_.Broken()) return Fault::Stopped();
    if (fd_ < 0) {
      PortOpening made = MakePort(to_make_);
      if (made.fd < 0) return {DosOpenError(made.error), made.reason};
      fd_ = made.fd;
    }
    int err = written_ ? 0 : EmptyIfFile(fd_);
    written_ = true;
    if (err == 0) err = WritePortUncut(fd_, data, size, wait_);
    return err == 0 ? Fault{} : SendFault(err, wait_);
  }
  // What was written is on its way already.
  Fault Finish() override { return {}; }
  void Cancel() override {}

 private:
  int fd_;           // -1 until a missing file is made
  NewFile to_make_;  // where it is made
  PortWait& wait_;
  bool written_ = false;  // a file is emptied before the first write
};

}  // namespace

DestinationOpening OpenPathDestination(const std::string& path, PortWait& wait) {
  DestinationOpening result;
  PortOpening opened = OpenPort(path);
  if (opened.error != 0) {
    result.fault = {DosOpenError(opened.error), opened.reason};
  } else {
    result.destination = std::make_unique<PathDestination>(std::move(opened), wait);
  }
  return result;
}

}  // namespace vpc
