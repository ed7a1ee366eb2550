// Writing every byte to a handle opened for overlapped I/O (a device, a
// file, a pipe), each write through the wait: a handle that takes nothing
// for the LPT1 timeout is not ready (152), and a Ctrl-C ends a write at once
// (what the handle has not taken is then cancelled). Bytes taken are never
// written again.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/machine/host.h"  // Fault
#include "platform/windows/lpt1/lpt1_wait.h"

namespace winpc {

class OverlappedWriter {
 public:
  // chunk: the most one write asks the handle to take.
  explicit OverlappedWriter(DWORD chunk);
  ~OverlappedWriter();
  OverlappedWriter(const OverlappedWriter&) = delete;
  OverlappedWriter& operator=(const OverlappedWriter&) = delete;

  // Every byte to `handle`, written at the offsets that follow the bytes
  // written before (a file's; a device or a pipe has none), or the fault; a
  // Windows error code that a write ends with is made a fault by `refused`.
  vpc::Fault Write(HANDLE handle, const uint8_t* data, size_t size, LptWait& wait,
                   const std::function<vpc::Fault(DWORD)>& refused);

 private:
  // One write of at most a chunk: what it took in `taken`.
  vpc::Fault WriteSome(HANDLE handle, const uint8_t* data, DWORD want, DWORD& taken, LptWait& wait,
                       const std::function<vpc::Fault(DWORD)>& refused);

  DWORD chunk_;
  HANDLE done_;  // signalled when a write finishes
  unsigned long long offset_ = 0;
};

}  // namespace winpc
