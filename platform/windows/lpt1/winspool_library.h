// The spooler's functions, from WINSPOOL.DRV loaded when LPT1 first names a
// printer queue (or --ports lists them): a run to any other form never loads
// the spooler.
#pragma once

#include <windows.h>
#include <winspool.h>

namespace winpc {

struct Winspool {
  decltype(&::OpenPrinterW) OpenPrinterW = nullptr;
  decltype(&::ClosePrinter) ClosePrinter = nullptr;
  decltype(&::StartDocPrinterW) StartDocPrinterW = nullptr;
  decltype(&::WritePrinter) WritePrinter = nullptr;
  decltype(&::EndDocPrinter) EndDocPrinter = nullptr;
  decltype(&::AbortPrinter) AbortPrinter = nullptr;
  decltype(&::GetDefaultPrinterW) GetDefaultPrinterW = nullptr;
  decltype(&::EnumPrintersW) EnumPrintersW = nullptr;
  decltype(&::EnumPortsW) EnumPortsW = nullptr;
};

// The functions, or null when the spooler cannot be loaded.
const Winspool* LoadWinspool();

}  // namespace winpc
