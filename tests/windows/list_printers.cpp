// Lists the printers Windows (or wine) knows, one name a line. The tests
// run it once a CUPS queue is added: wine takes CUPS's queues into its own
// list as a program that prints starts, for the programs after it.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <vector>

int main() {
  DWORD needed = 0, count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> list(needed > 0 ? needed : 1);
  if (!EnumPrintersW(flags, nullptr, 4, list.data(), needed, &needed, &count)) return 1;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(list.data());
  for (DWORD i = 0; i < count; ++i) std::printf("%ls\n", printers[i].pPrinterName);
  return 0;
}
