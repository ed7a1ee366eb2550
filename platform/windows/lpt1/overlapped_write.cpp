#include "platform/windows/lpt1/overlapped_write.h"

namespace winpc {

OverlappedWriter::OverlappedWriter(DWORD chunk)
    : chunk_(chunk), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

OverlappedWriter::~OverlappedWriter() { CloseHandle(done_); }

vpc::Fault OverlappedWriter::Write(HANDLE handle, const uint8_t* data, size_t size, LptWait& wait,
                                   const std::function<vpc::Fault(DWORD)>& refused) {
  wait.Progress();
  while (size > 0) {
    const DWORD want = size > chunk_ ? chunk_ : static_cast<DWORD>(size);
    DWORD taken = 0;
    const vpc::Fault fault = WriteSome(handle, data, want, taken, wait, refused);
    if (fault.Failed()) return fault;
    if (taken > 0) wait.Progress();
    data += taken;
    size -= taken;
    offset_ += taken;
  }
  return {};
}

vpc::Fault OverlappedWriter::WriteSome(HANDLE handle, const uint8_t* data, DWORD want, DWORD& taken,
                                       LptWait& wait,
                                       const std::function<vpc::Fault(DWORD)>& refused) {
  OVERLAPPED op{};
  op.Offset = static_cast<DWORD>(offset_);
  op.OffsetHigh = static_cast<DWORD>(offset_ >> 32);
  op.hEvent = done_;
  ResetEvent(done_);
  if (WriteFile(handle, data, want, &taken, &op)) return {};
  const DWORD err = GetLastError();
  if (err != ERROR_IO_PENDING) return refused(err);
  const WaitResult waited = wait.For(done_, {});
  const DWORD wait_err = waited == WaitResult::kFailed ? GetLastError() : 0;
  // Cut short: what the handle has not taken yet is not written.
  if (waited != WaitResult::kReady) CancelIoEx(handle, &op);
  const bool ok = GetOverlappedResult(handle, &op, &taken, TRUE);
  const DWORD result_err = ok ? 0 : GetLastError();
  if (waited == WaitResult::kBroken) return vpc::Fault::Stopped();
  if (waited == WaitResult::kTimedOut && taken == 0) return wait.TimeoutFault();
  if (waited == WaitResult::kFailed) return refused(wait_err);
  if (!ok && result_err != ERROR_OPERATION_ABORTED) return refused(result_err);
  return {};
}

}  // namespace winpc
