// LPT1 as a path: a device or a file, opened when DOS opens LPT1; a missing
// file is found makeable then (its folder there and open to new files) and
// made only at the first write, so that a run that sends nothing leaves no
// file; a file emptied just before the first bytes; every byte written as
// it is sent, each write through the wait, so that a device that takes
// nothing for the LPT1 timeout is not ready (152) and a Ctrl-C ends it at
// once.
#include <windows.h>

#include "platform/windows/lpt1/overlapped_write.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

constexpr DWORD kChunk = 0x10000;

// Another program writing to it already: a sharing violation, as DOS says.
HANDLE OpenForWriting(const std::wstring& path, DWORD disposition) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
}

// Names in the device space (\\.\LPT1, \\.\COM1) are never made.
bool IsDevicePath(const std::wstring& path) { return path.rfind(L"\\\\.\\", 0) == 0; }

// Whether a missing file `path` can be made: 0, or the error that says why
// not. Its folder must be there, be a folder, and let us add a file to it.
DWORD CanMake(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return GetLastError();
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return GetLastError();
  full.resize(got);
  const size_t slash = full.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return ERROR_PATH_NOT_FOUND;
  // The root keeps its backslash ("C:\").
  const std::wstring folder = full.substr(0, slash == 2 && full[1] == L':' ? 3 : slash);
  HANDLE dir = CreateFileW(folder.c_str(), FILE_ADD_FILE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool is_folder = GetFileInformationByHandle(dir, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(dir);
  return is_folder ? 0 : ERROR_PATH_NOT_FOUND;
}

class PathPort : public Destination {
 public:
  // file: INVALID_HANDLE_VALUE for a file still to make at `path`.
  PathPort(HANDLE file, std::wstring path, LptWait& wait)
      : file_(file), path_(std::move(path)), wait_(wait) {}
  ~PathPort() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  PathPort(const PathPort&) = delete;
  PathPort& operator=(const PathPort&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    // A break already there: the file keeps what it held, or is not made.
    if (wait_.Broken()) return Fault::Stopped();
    if (file_ == INVALID_HANDLE_VALUE) {
      // Made now, or opened as it is if another program has made it since.
      file_ = OpenForWriting(path_, OPEN_ALWAYS);
      if (file_ == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return {DosOpenError(err), ErrorText(err)};
      }
    }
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
  void Cancel() override {
    if (file_ != INVALID_HANDLE_VALUE) CancelIoEx(file_, nullptr);
  }

 private:
  HANDLE file_;
  std::wstring path_;
  LptWait& wait_;
  OverlappedWriter writer_{kChunk};
  bool written_ = false;  // a file is emptied before the first write
};

DestinationOpening Refused(DWORD err) {
  DestinationOpening result;
  result.fault = {DosOpenError(err), ErrorText(err)};
  return result;
}

}  // namespace

DestinationOpening OpenPathPort(const std::string& path, LptWait& wait) {
  const std::wstring wide = Wide(path);
  HANDLE file = OpenForWriting(wide, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (err != ERROR_FILE_NOT_FOUND || IsDevicePath(wide)) return Refused(err);
    err = CanMake(wide);
    if (err != 0) return Refused(err);
  }
  DestinationOpening result;
  result.destination = std::make_unique<PathPort>(file, wide, wait);
  return result;
}

}  // namespace winpc
