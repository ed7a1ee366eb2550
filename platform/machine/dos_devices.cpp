#include "platform/machine/dos_devices.h"

#include <cctype>
#include <cstdlib>

#include "platform/machine/dos_error_numbers.h"
#include "platform/machine/notice_text.h"

namespace vpc {
namespace {

using dos_error::kAccessDenied;
using dos_error::kInvalidFunction;
using dos_error::kInvalidHandle;
using dos_error::kTooManyOpenFiles;

constexpr uint16_t kPrinterInfo = 0x80A0;  // character device, raw
constexpr uint16_t kConsoleInfo = 0x80D3;  // character device, console in and out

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
    std::unique_ptr<Destination> destination;
    std::string path;
    bool finish_waits = false;
  };
  Printer printers[kHandleCount];  // indexed by handle; only LPT1 handles

  // The last LPT1 failure, for the notice at the end.
  uint16_t error = 0;
  std::string path;
  std::string reason;
  bool noticed = false;

  Printer* Find(uint16_t handle) {
    if (handle >= kHandleCount || printers[handle].destination == nullptr) return nullptr;
    return &printers[handle];
  }
  bool AnyOpen() const {
    for (const Printer& p : printers) {
      if (p.destination != nullptr) return true;
    }
    return false;
  }
  void Remember(const Fault& fault, const std::string& where) {
    error = fault.dos_error;
    path = where;
    reason = fault.reason;
  }
  // A cancel that could not be made sure of is said, whatever the end.
  static void Cancel(Printer& p, DosHost& host) {
    p.destination->Cancel();
    const std::string said = p.destination->CancelNotice();
    if (said.empty()) return;
    const TextForm form = host.Text().notices;
    host.Notice("LPT1 (" + NoticeText(p.path, form) + "): " + NoticeText(said, form));
  }
};

DosDevices::DosDevices(DosHost& host, Lpt1Host& lpt1)
    : host_(host), lpt1_(lpt1), handles_(std::make_unique<Handles>()) {}

DosDevices::~DosDevices() = default;

void DosDevices::Interrupt21(pc::Registers& regs) {
  regs.carry = false;
  switch (regs.Ah()) {
    case 0x06:
      return CharacterIo(regs);
    case 0x3C:
      return Create(regs);
    case 0x40:
      return Write(regs);
    case 0x44:
      return DeviceInformation(regs);
    case 0x4C:
      return End(regs.Al());  // does not come back
    default:
      return Fail(regs, kInvalidFunction);
  }
}

void DosDevices::CharacterIo(pc::Registers& regs) {
  const uint8_t c = regs.Dl();
  if (c == 0xFF) {  // input: no key is ever waiting for DOS here
    regs.zero = true;
    regs.SetAl(0);
    return;
  }
  host_.StandardOutput(&c, 1);
  regs.SetAl(c);
}

void DosDevices::Create(pc::Registers& regs) {
  if (!IsLpt1(static_cast<const char*>(regs.buffer))) return Fail(regs, kAccessDenied);
  int handle = kFirstHandle;
  while (handle < kHandleCount && handles_->printers[handle].destination != nullptr) ++handle;
  if (handle == kHandleCount) return Fail(regs, kTooManyOpenFiles);
  const std::string path = lpt1_.Lpt1Path();
  DestinationOpening opened = lpt1_.OpenLpt1(path, *this);
  // Said at once, while the list is still usable: the end stays as it was.
  const std::string notice = lpt1_.OpenNotice(path, opened.fault);
  if (!notice.empty()) {
    host_.ShowStatus("LPT1 (" + NoticeText(path, host_.Text().last_row) +
                     "): " + NoticeText(notice, host_.Text().last_row));
  }
  if (opened.destination == nullptr) {
    handles_->Remember(opened.fault, path);
    return Fail(regs, opened.fault.dos_error);
  }
  handles_->printers[handle] = {std::move(opened.destination), path, opened.finish_waits};
  regs.ax = static_cast<uint16_t>(handle);
}

void DosDevices::Write(pc::Registers& regs) {
  const auto* data = static_cast<const uint8_t*>(regs.buffer);
  if (regs.bx == 1 || regs.bx == 2) {
    if (regs.cx > 0) host_.StandardOutput(data, regs.cx);
    regs.ax = regs.cx;
    return;
  }
  Handles::Printer* printer = handles_->Find(regs.bx);
  if (printer == nullptr) return Fail(regs, kInvalidHandle);
  if (regs.cx > 0) {
    sending_ = &printer->path;
    const Fault fault = printer->destination->Send(data, regs.cx);
    sending_ = nullptr;
    Moving();  // however it ended, it waits no more
    if (fault.stopped) StopOnBreak();
    if (fault.Failed()) {
      handles_->Remember(fault, printer->path);
      return Fail(regs, fault.dos_error);
    }
  }
  regs.ax = regs.cx;
}

void DosDevices::DeviceInformation(pc::Registers& regs) {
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
}

void DosDevices::End(uint8_t code) {
  Handles& h = *handles_;
  // A Ctrl-C the program did not see must not let a job it ended be printed.
  if (h.AnyOpen() && code == 0 && host_.Broken()) StopOnBreak();
  for (Handles::Printer& p : h.printers) {
    if (p.destination == nullptr) continue;
    // A program ending otherwise (Ctrl-C, a failure it reported) leaves
    // nothing half-sent to be printed.
    if (code != 0) {
      Handles::Cancel(p, host_);
      continue;
    }
    // A spooler, a printer or a command may take a while to finish: the
    // screen, already cleared by the program, says why it is still up.
    if (p.finish_waits) {
      host_.ShowStatus("Finishing the print job (Ctrl-C stops it): LPT1 " +
                       NoticeText(p.path, host_.Text().last_row));
      stall_shown_ = false;  // replaced
    }
    const Fault fault = p.destination->Finish();
    if (fault.stopped) StopOnBreak();
    if (fault.Failed()) {
      h.Remember(fault, p.path);
      code = static_cast<uint8_t>(fault.dos_error % 256);
    }
  }
  // Only when the program's exit code is the LPT1 failure.
  if (h.error != 0 && code == h.error % 256 && !h.noticed) {
    h.noticed = true;
    // The reason may repeat part of LPT1's text (a host, a port, a word of
    // the command) or the scheduler's words: shown as safely as the text.
    const TextForm form = host_.Text().notices;
    host_.Notice("LPT1 (" + NoticeText(h.path, form) + "): " + NoticeText(h.reason, form));
  }
  host_.Exit(code);
}

void DosDevices::Stalled(Holding what) {
  const char* waiting = what == Holding::kConnect
                            ? "Connecting to the printer (Ctrl-C stops it): LPT1 "
                            : "Waiting for the printer to take the bytes (Ctrl-C stops it): LPT1 ";
  host_.ShowStatus(waiting + NoticeText(sending_ != nullptr ? *sending_ : lpt1_.Lpt1Path(),
                                        host_.Text().last_row));
  stall_shown_ = true;
}

void DosDevices::Moving() {
  if (!stall_shown_) return;
  stall_shown_ = false;
  host_.ShowStatus("");
}

// As DOS answers Ctrl-C during a call, and the program's run-time support
// the Ctrl-C exit that follows: every destination cancelled (a CUPS job
// withdrawn, a command ended without end-of-input, a connection reset), then
// "^C", a line end, exit code 255.
void DosDevices::StopOnBreak() {
  for (Handles::Printer& p : handles_->printers) {
    if (p.destination != nullptr) Handles::Cancel(p, host_);
  }
  host_.StandardOutput(reinterpret_cast<const uint8_t*>(kBreakEcho), sizeof kBreakEcho - 1);
  host_.Exit(kBreakExitCode);
  std::abort();  // Exit does not come back
}

}  // namespace vpc
