// LPT1 as a path: a device or a file, opened when DOS opens LPT1 (a file
// is created when missing), a file emptied just before the first bytes;
// every byte written as it is sent, each write through the wait, so that a
// device that takes nothing for the LPT1 timeout is not ready (152) and a
// Ctrl-C ends it at once.
#include <windows.h>

#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

class PathPort : public Destination {
 public:
  PathPort(HANDLE file, LptWait& wait) : file_(file), wait_(wait) {
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~PathPort() override {
    CloseHandle(file_);
    CloseHandle(done_);
  }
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
    wait_.Progress();
    while (size > 0) {
      DWORD taken = 0;
      const Fault fault = WriteSome(data, size, taken);
      if (fault.Failed()) return fault;
      if (taken > 0) wait_.Progress();
      data += taken;
      size -= taken;
      offset_ += taken;
    }
    return {};
  }
  // What was written is on its way already.
  Fault Finish() override { return {}; }
  void Cancel() override { CancelIoEx(file_, nullptr); }

 private:
  Fault WriteSome(const uint8_t* data, size_t size, DWORD& taken) {
    OVERLAPPED op{};
    op.Offset = static_cast<DWORD>(offset_);
    op.OffsetHigh = static_cast<DWORD>(offset_ >> 32);
    op.hEvent = done_;
    ResetEvent(done_);
    const DWORD want = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    if (WriteFile(file_, data, want, &taken, &op)) return {};
    const DWORD err = GetLastError();
    if (err != ERROR_IO_PENDING) return SendFault(err);
    const WaitResult waited = wait_.For(done_, {});
    if (waited != WaitResult::kReady) CancelIoEx(file_, &op);
    const bool ok = GetOverlappedResult(file_, &op, &taken, TRUE);
    const DWORD result_err = ok ? 0 : GetLastError();
    if (waited == WaitResult::kBroken) return Fault::Stopped();
    if (waited == WaitResult::kTimedOut && taken == 0) {
      return wait_.TimeoutFault();
    }
    if (waited == WaitResult::kFailed) return SendFault(GetLastError());
    if (!ok && result_err != ERROR_OPERATION_ABORTED) return SendFault(result_err);
    return {};
  }

  HANDLE file_;
  HANDLE done_;
  LptWait& wait_;
  bool written_ = false;  // a file is emptied before the first write
  unsigned long long offset_ = 0;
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
