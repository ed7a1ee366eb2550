#include "platform/windows/lpt1/winspool_library.h"

namespace winpc {
namespace {

template <typename F>
bool Find(HMODULE library, const char* name, F& function) {
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

}  // namespace

const Winspool* LoadWinspool() {
  static Winspool functions;
  static const bool loaded = [] {
    HMODULE library = LoadLibraryW(L"winspool.drv");
    if (library == nullptr) return false;
    Winspool& f = functions;
    return Find(library, "OpenPrinterW", f.OpenPrinterW) &&
           Find(library, "ClosePrinter", f.ClosePrinter) &&
           Find(library, "StartDocPrinterW", f.StartDocPrinterW) &&
           Find(library, "WritePrinter", f.WritePrinter) &&
           Find(library, "EndDocPrinter", f.EndDocPrinter) &&
           Find(library, "AbortPrinter", f.AbortPrinter) &&
           Find(library, "GetDefaultPrinterW", f.GetDefaultPrinterW) &&
           Find(library, "EnumPrintersW", f.EnumPrintersW) &&
           Find(library, "EnumPortsW", f.EnumPortsW);
  }();
  return loaded ? &functions : nullptr;
}

}  // namespace winpc
