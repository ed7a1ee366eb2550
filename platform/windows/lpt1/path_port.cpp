// LPT1 as a path: a device or a file, opened when DOS opens LPT1 (a file
// is created when missing), a file emptied just before the first bytes;
// every byte written as it is sent, each write through the wait, so that a
// device that takes nothing for the LPT1 timeout is not ready (152) and a
// Ctrl-C ends it at once.
#include <windows.h>

#include "platform/windows/lpt1/overlapped_write.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

constexpr DWORD kChunk = 0x10000;

class PathPort : public Destination {
 public:
  PathPort(HANDLE file, LptWait& wait) : file_(file), wait_(wait) {}
  ~PathPort() override { CloseHandle(file_); }
  PathPort(const PathPort&) = delete;
  PathPort& operator=(const PathPort&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    // A break already there: the file keeps what it held.
    if (wait_.Broken()) return Fault::Stopped();
    if (!written_ && GetFileType(file_) == FILE_TYPE_DISK) {
      LARGE_INTEGER zero{};
      if (!SetFilePointerEx(file_, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) {
        return SendFault(GetLastError());
      }
    }
    written_ = true;
    return writer_.Write(file_, data, size, wait_, [](DWORD err) { return SendFault(err); });
  }
  // What was written is on its way already.
  Fault Finish() override { return {}; }
  void Cancel() override { CancelIoEx(file_, nullptr); }

 private:
  HANDLE file_;
  LptWait& wait_;
  OverlappedWriter writer_{kChunk};
  bool written_ = false;  // a file is emptied before the first write
};

}  // namespace

DestinationOpening OpenPathPort(const std::string& path, LptWait& wait) {
  DestinationOpening result;
  // Another program writing to it already: a sharing violation, as DOS says.
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    result.fault = {DosOpenError(err), ErrorText(err)};
    return result;
  }
  result.destination = std::make_unique<PathPort>(file, wait);
  return result;
}

}  // namespace winpc
