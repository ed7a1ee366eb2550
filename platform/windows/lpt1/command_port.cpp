// LPT1 as a command (|COMMAND): run by cmd.exe /c at the first send, in a
// job object that ends it and whatever it starts together, taking the
// bytes on its standard input (a pipe written through the wait); what it
// writes on its standard output and error is kept in a file and shown at
// the end. A normal end closes its input and waits for it: an exit code
// other than 0 is a write fault (cmd's 9009, no such command, is 2). Any
// other end kills it before its input closes, so that it never takes our
// end for the end of a job.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/machine/dos_error_numbers.h"
#include "platform/windows/lpt1/overlapped_write.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"

namespace winpc {
namespace {

constexpr DWORD kCommandNotFound = 9009;  // cmd.exe's exit code
constexpr int kAfterBrokenPipeMs = 2000;
constexpr DWORD kPipeBuffer = 4096;

// The jobs of the commands running, for KillCommands on any thread.
std::mutex running_lock;
std::vector<HANDLE> running;

void Track(HANDLE job) {
  std::lock_guard<std::mutex> hold(running_lock);
  running.push_back(job);
}
void Untrack(HANDLE job) {
  std::lock_guard<std::mutex> hold(running_lock);
  for (auto it = running.begin(); it != running.end(); ++it) {
    if (*it == job) {
      running.erase(it);
      return;
    }
  }
}

class CommandPort : public Destination {
 public:
  CommandPort(std::string command, LptWait& wait, std::string& output)
      : command_(std::move(command)), wait_(wait), output_(output) {}
  ~CommandPort() override { Kill(); }
  CommandPort(const CommandPort&) = delete;
  CommandPort& operator=(const CommandPort&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    if (wait_.Broken()) return Fault::Stopped();
    wait_.Progress();
    if (process_ == nullptr) {
      const Fault started = Start();
      if (started.Failed()) return started;
    }
    return writer_.Write(input_, data, size, wait_, [this](DWORD err) { return Refused(err); });
  }

  Fault Finish() override {
    if (process_ == nullptr) return {};
    CloseHandle(input_);
    input_ = nullptr;
    switch (wait_.For(process_, {.progress = false})) {
      case WaitResult::kReady:
        break;
      case WaitResult::kBroken:
        Kill();
        return Fault::Stopped();
      default:
        Kill();
        return SendFault(GetLastError());
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    Collect();
    return Ended(code);
  }

  void Cancel() override { Kill(); }

 private:
  Fault Start() {
    static std::atomic<unsigned> serial{0};
    const std::wstring pipe = L"\\\\.\\pipe\\printermenu-lpt1-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial.fetch_add(1));
    const wchar_t* name = pipe.c_str();
    input_ = CreateNamedPipeW(
        name, PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT, 1, kPipeBuffer, kPipeBuffer, 0, nullptr);
    if (input_ == INVALID_HANDLE_VALUE) {
      input_ = nullptr;
      return SendFault(GetLastError());
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE child_in = CreateFileW(name, GENERIC_READ, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"lpt", 0, path);
    output_file_ = CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (child_in == INVALID_HANDLE_VALUE || output_file_ == INVALID_HANDLE_VALUE) {
      const DWORD err = GetLastError();
      if (child_in != INVALID_HANDLE_VALUE) CloseHandle(child_in);
      return SendFault(err);
    }
    job_ = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = child_in;
    start.hStdOutput = output_file_;
    start.hStdError = output_file_;
    std::wstring line = L"cmd.exe /c " + Wide(command_);
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                   CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                                   &start, &started);
    const DWORD err = GetLastError();
    CloseHandle(child_in);
    if (!ok) {
      CloseHandle(job_);
      job_ = nullptr;
      return {DosOpenError(err), "cannot run cmd.exe: " + ErrorText(err)};
    }
    AssignProcessToJobObject(job_, started.hProcess);
    Track(job_);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    return {};
  }

  // The pipe closed under a write: the command ended, or closed its input.
  Fault Refused(DWORD err) {
    if (err != ERROR_NO_DATA && err != ERROR_BROKEN_PIPE) return SendFault(err);
    if (WaitForSingleObject(process_, kAfterBrokenPipeMs) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process_, &code);
      if (code != 0) return Ended(code);
    }
    return {DosSendError(err), "the command took no more input"};
  }

  Fault Ended(DWORD code) {
    if (code == 0) return {};
    if (code == kCommandNotFound) return {vpc::dos_error::kFileNotFound, "no such command"};
    return {vpc::dos_error::kWriteFault,
            "the command ended with exit code " + std::to_string(code)};
  }

  // What the command wrote, for the end.
  void Collect() {
    if (output_file_ == nullptr) return;
    LARGE_INTEGER zero{};
    SetFilePointerEx(output_file_, zero, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(output_file_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      output_.append(buffer, got);
    }
    CloseHandle(output_file_);
    output_file_ = nullptr;
  }

  void Kill() {
    bool gone = true;
    if (job_ != nullptr) {
      TerminateJobObject(job_, 1);
      Untrack(job_);
      if (process_ != nullptr) gone = WaitForSingleObject(process_, 5000) == WAIT_OBJECT_0;
      CloseHandle(job_);
      job_ = nullptr;
    }
    // A command still on its way out must not see the end of its input
    // and take the bytes for a finished job: that handle then closes with
    // our process.
    if (input_ != nullptr && gone) CloseHandle(input_);
    input_ = nullptr;
    if (process_ != nullptr) CloseHandle(process_);
    process_ = nullptr;
    Collect();
  }

  std::string command_;
  LptWait& wait_;
  std::string& output_;
  OverlappedWriter writer_{kPipeBuffer};
  HANDLE input_ = nullptr;
  HANDLE output_file_ = nullptr;
  HANDLE job_ = nullptr;
  HANDLE process_ = nullptr;
};

}  // namespace

DestinationOpening OpenCommandPort(const std::string& command, LptWait& wait, std::string& output) {
  DestinationOpening result;
  result.destination = std::make_unique<CommandPort>(command, wait, output);
  return result;
}

void KillCommands() {
  std::lock_guard<std::mutex> hold(running_lock);
  for (HANDLE job : running) TerminateJobObject(job, 1);
}

}  // namespace winpc
