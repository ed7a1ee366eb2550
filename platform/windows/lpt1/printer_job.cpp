// LPT1 as a Windows printer queue: one RAW job per run, made only at the
// end. Each entry sent is kept as it came, and a normal end hands them to
// the spooler as one job, one WritePrinter each; a run that sends nothing
// makes no job, and any other end (Ctrl-C above all) prints nothing. (A job
// started early and aborted would not do: wine's spooler prints what an
// aborted job held.)
#include <windows.h>

#include <vector>

#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_errors.h"
#include "platform/windows/lpt1/winspool_library.h"

namespace winpc {
namespace {

constexpr DWORD kNotFound = 1801;  // ERROR_INVALID_PRINTER_NAME

class PrinterJob : public Destination {
 public:
  PrinterJob(const Winspool& spooler, HANDLE printer, std::wstring title, LptWait& wait)
      : spooler_(spooler), printer_(printer), title_(std::move(title)), wait_(wait) {}
  ~PrinterJob() override { spooler_.ClosePrinter(printer_); }
  PrinterJob(const PrinterJob&) = delete;
  PrinterJob& operator=(const PrinterJob&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    if (wait_.Broken()) return Fault::Stopped();
    entries_.emplace_back(data, data + size);
    return {};
  }

  Fault Finish() override {
    if (entries_.empty()) return {};
    if (wait_.Broken()) return Fault::Stopped();
    DOC_INFO_1W doc{};
    doc.pDocName = title_.data();
    wchar_t raw[] = L"RAW";
    doc.pDatatype = raw;
    if (spooler_.StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc)) == 0) {
      return SendFault(GetLastError());
    }
    for (const std::vector<uint8_t>& entry : entries_) {
      DWORD written = 0;
      if (!spooler_.WritePrinter(printer_, const_cast<uint8_t*>(entry.data()),
                                 static_cast<DWORD>(entry.size()), &written) ||
          written != entry.size()) {
        const DWORD err = GetLastError();
        spooler_.AbortPrinter(printer_);
        return SendFault(err != 0 ? err : ERROR_WRITE_FAULT);
      }
    }
    entries_.clear();
    if (!spooler_.EndDocPrinter(printer_))
      return {DosSendError(ERROR_WRITE_FAULT), ErrorText(GetLastError())};
    return {};
  }

  void Cancel() override { entries_.clear(); }

 private:
  const Winspool& spooler_;
  HANDLE printer_;
  std::wstring title_;
  LptWait& wait_;
  std::vector<std::vector<uint8_t>> entries_;
};

}  // namespace

DestinationOpening OpenPrinterJob(const std::string& queue, const std::string& title,
                                  LptWait& wait) {
  DestinationOpening result;
  const Winspool* spooler = LoadWinspool();
  if (spooler == nullptr) {
    result.fault = {DosOpenError(kNotFound), "no print spooler (winspool.drv)"};
    return result;
  }
  std::wstring name = Wide(queue);
  if (name.empty()) {
    DWORD size = 0;
    spooler->GetDefaultPrinterW(nullptr, &size);
    if (size == 0) {
      result.fault = {DosOpenError(kNotFound), "no default printer"};
      return result;
    }
    name.assign(size, L'\0');
    if (!spooler->GetDefaultPrinterW(name.data(), &size)) {
      result.fault = {DosOpenError(kNotFound), "no default printer"};
      return result;
    }
    name.resize(size > 0 ? size - 1 : 0);
  }
  HANDLE printer = nullptr;
  if (!spooler->OpenPrinterW(name.data(), &printer, nullptr)) {
    const DWORD err = GetLastError();
    result.fault = {DosOpenError(err),
                    err == kNotFound ? "no such printer, or no print spooler" : ErrorText(err)};
    return result;
  }
  result.destination = std::make_unique<PrinterJob>(*spooler, printer, Wide(title), wait);
  return result;
}

}  // namespace winpc
