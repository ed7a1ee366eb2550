#include "platform/posix/machine/dos_devices.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/machine/dos_errors.h"
#include "platform/posix/machine/notice_text.h"
#include "platform/posix/machine/printer_port.h"
#include "platform/posix/terminal/terminal_caps.h"

namespace vpc {
namespace {

constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;

constexpr uint16_t kPrinterInfo = 0x80A0;  // character device, raw
constexpr uint16_t kConsoleInfo = 0x80D3;  // character device, console in and out
constexpr uint8_t kBreakExitCode = 255;

// DOS keeps 0-4 for the standard devices; opened handles start at 5.
constexpr int kFirstHandle = 5;
constexpr int kHandleCount = 20;

bool IsLpt1(const char* name) {
  if (name == nullptr) return false;
  const char* want = "LPT1";
  for (int i = 0; i < 4; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != want[i]) return false;
  }
  return name[4] == '\0' || (name[4] == ':' && name[5] == '\0');
}

void Fail(pc::Registers& regs, uint16_t dos_error) {
  regs.carry = true;
  regs.ax = dos_error;
}

}  // namespace

struct DosDevices::Handles {
  struct Printer {
    int fd = -1;
    std::string path;
    bool written = false;  // a file is emptied before the first write
  };
  Printer printers[kHandleCount];  // indexed by handle; only LPT1 handles

  // The last LPT1 failure, for the notice at the end.
  uint16_t error = 0;
  std::string path;
  std::string reason;
  bool noticed = false;

  Printer* Find(uint16_t handle) {
    if (handle >= kHandleCount || printers[handle].fd < 0) return nullptr;
    return &printers[handle];
  }
  void Remember(uint16_t dos_error, const std::string& where, const std::string& why) {
    error = dos_error;
    path = where;
    reason = why;
  }
};

DosDevices::DosDevices(DosHost& host, int lpt1_timeout_s)
    : host_(host), wait_(lpt1_timeout_s, &host), handles_(new Handles) {}

DosDevices::~DosDevices() {
  for (const Handles::Printer& p : handles_->printers) {
    if (p.fd >= 0) close(p.fd);
  }
  delete handles_;
}

void DosDevices::Interrupt21(pc::Registers& regs) {
  regs.carry = false;
  switch (regs.Ah()) {
    case 0x06: {
      const uint8_t c = regs.Dl();
      if (c == 0xFF) {  // input: no key is ever waiting for DOS here
        regs.zero = true;
        regs.SetAl(0);
        return;
      }
      host_.StandardOutput(&c, 1);
      regs.SetAl(c);
      return;
    }

    case 0x3C: {
      if (!IsLpt1(static_cast<const char*>(regs.buffer))) return Fail(regs, kAccessDenied);
      int handle = kFirstHandle;
      while (handle < kHandleCount && handles_->printers[handle].fd >= 0) ++handle;
      if (handle == kHandleCount) return Fail(regs, kTooManyOpenFiles);
      const std::string path = Lpt1Path();
      PortOpening opened = OpenPort(path);
      if (opened.fd < 0) {
        const uint16_t dos_error = DosOpenError(opened.error);
        handles_->Remember(dos_error, path, opened.reason);
        return Fail(regs, dos_error);
      }
      handles_->printers[handle] = {opened.fd, path, false};
      regs.ax = static_cast<uint16_t>(handle);
      return;
    }

    case 0x40: {
      const auto* data = static_cast<const uint8_t*>(regs.buffer);
      if (regs.bx == 1 || regs.bx == 2) {
        if (regs.cx > 0) host_.StandardOutput(data, regs.cx);
        regs.ax = regs.cx;
        return;
      }
      Handles::Printer* printer = handles_->Find(regs.bx);
      if (printer == nullptr) return Fail(regs, kInvalidHandle);
      if (regs.cx > 0) {
        if (wait_.Broken()) StopOnBreak();  // before a file is emptied
        int err = printer->written ? 0 : EmptyIfFile(printer->fd);
        printer->written = true;
        if (err == 0) err = WriteAll(printer->fd, data, regs.cx, wait_);
        if (err == ECANCELED) StopOnBreak();
        if (err != 0) {
          const uint16_t dos_error = DosWriteError(err);
          handles_->Remember(
              dos_error, printer->path,
              err == ETIMEDOUT && wait_.TimedOut() ? wait_.TimeoutReason() : std::strerror(err));
          return Fail(regs, dos_error);
        }
      }
      regs.ax = regs.cx;
      return;
    }

    case 0x44: {
      if (regs.Al() != 0x00) return Fail(regs, kInvalidFunction);
      uint16_t info;
      if (regs.bx <= 2) {
        info = kConsoleInfo;
      } else if (handles_->Find(regs.bx) != nullptr) {
        info = kPrinterInfo;
      } else {
        return Fail(regs, kInvalidHandle);
      }
      regs.dx = info;
      regs.ax = info;
      return;
    }

    case 0x4C: {
      const uint8_t code = regs.Al();
      Handles& h = *handles_;
      // Only when the program reported the LPT1 failure as its exit code.
      if (h.error != 0 && code == h.error % 256 && !h.noticed) {
        h.noticed = true;
        host_.Notice("LPT1 (" + NoticeText(h.path, LocaleIsUtf8()) + "): " + h.reason);
      }
      host_.Exit(code);
      return;  // not reached: Exit does not come back
    }

    default:
      return Fail(regs, kInvalidFunction);
  }
}

// As DOS answers Ctrl-C during a call, and the program's run-time support
// the Ctrl-C exit that follows: "^C", a line end, exit code 255.
void DosDevices::StopOnBreak() {
  static constexpr uint8_t kEcho[] = {'^', 'C', '\r', '\n'};
  host_.StandardOutput(kEcho, sizeof kEcho);
  host_.Exit(kBreakExitCode);
  std::abort();  // Exit does not come back
}

}  // namespace vpc
