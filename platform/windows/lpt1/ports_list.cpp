#include "platform/windows/lpt1/ports_list.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/machine/notice_text.h"
#include "platform/windows/lpt1/winspool_library.h"
#include "platform/windows/text/console_text.h"
#include "platform/windows/text/utf16.h"

namespace winpc {
namespace {

std::string Named(const wchar_t* text) { return text != nullptr ? Utf8(text) : std::string(); }

// Text from outside as the console shows it: its control characters
// escaped, backslashes as typed, in the code page standard output is read in.
std::string Shown(const std::string& text) {
  return InOutputCodePage(vpc::NoticeText(text, vpc::TextForm{true, true}));
}

// An enumeration's records, asked twice as the spooler wants: first the size.
template <typename Enumerate>
std::vector<BYTE> Records(Enumerate enumerate, DWORD& count) {
  DWORD needed = 0;
  count = 0;
  enumerate(nullptr, 0, &needed, &count);
  std::vector<BYTE> records(needed > 0 ? needed : 1);
  if (!enumerate(records.data(), needed, &needed, &count)) count = 0;
  return records;
}

// "LPT1" of a port named "LPT1:", "" for any other port.
std::string LptPort(const wchar_t* name) {
  if (name == nullptr || _wcsnicmp(name, L"LPT", 3) != 0) return "";
  std::string port = "LPT";
  const wchar_t* p = name + 3;
  if (!std::iswdigit(*p)) return "";
  for (; std::iswdigit(*p); ++p) port += static_cast<char>(*p);
  return *p == L'\0' || (*p == L':' && p[1] == L'\0') ? port : "";
}

int PortNumber(const std::string& port) { return std::atoi(port.c_str() + 3); }

}  // namespace

SpoolerPorts FindSpoolerPorts() {
  SpoolerPorts found;
  const Winspool* spooler = LoadWinspool();
  if (spooler == nullptr) {
    found.trouble = "the print spooler (winspool.drv) cannot be loaded";
    return found;
  }
  wchar_t default_name[512];
  DWORD size = static_cast<DWORD>(std::size(default_name));
  const std::string default_queue =
      spooler->GetDefaultPrinterW(default_name, &size) ? Named(default_name) : "";

  DWORD count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  std::vector<BYTE> printers = Records(
      [&](BYTE* to, DWORD room, DWORD* needed, DWORD* n) {
        return spooler->EnumPrintersW(flags, nullptr, 2, to, room, needed, n);
      },
      count);
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printers.data());
  for (DWORD i = 0; i < count; ++i) {
    PrinterQueue q;
    q.name = Named(info[i].pPrinterName);
    q.driver = Named(info[i].pDriverName);
    q.port = Named(info[i].pPortName);
    q.is_default = !q.name.empty() && q.name == default_queue;
    if (!q.name.empty()) found.queues.push_back(q);
  }
  std::sort(found.queues.begin(), found.queues.end(),
            [](const PrinterQueue& a, const PrinterQueue& b) { return a.name < b.name; });

  std::vector<BYTE> ports =
      Records([&](BYTE* to, DWORD room, DWORD* needed,
                  DWORD* n) { return spooler->EnumPortsW(nullptr, 1, to, room, needed, n); },
              count);
  const auto* port = reinterpret_cast<const PORT_INFO_1W*>(ports.data());
  for (DWORD i = 0; i < count; ++i) {
    const std::string lpt = LptPort(port[i].pName);
    if (!lpt.empty() &&
        std::find(found.lpt_ports.begin(), found.lpt_ports.end(), lpt) == found.lpt_ports.end()) {
      found.lpt_ports.push_back(lpt);
    }
  }
  std::sort(
      found.lpt_ports.begin(), found.lpt_ports.end(),
      [](const std::string& a, const std::string& b) { return PortNumber(a) < PortNumber(b); });
  return found;
}

std::string PortsText(const SpoolerPorts& found, const std::string& program) {
  std::string text;
  for (const PrinterQueue& q : found.queues) {
    text += "printer:" + Shown(q.name) + "\tprinter queue";
    if (!q.driver.empty() || !q.port.empty()) {
      text += " (" + Shown(q.driver) + (q.driver.empty() || q.port.empty() ? "" : ", ") +
              (q.port.empty() ? "" : "on " + Shown(q.port)) + ")";
    }
    if (q.is_default) text += ", the default (printer: names it too)";
    text += "\n";
  }
  for (const std::string& port : found.lpt_ports) {
    text += "\\\\.\\" + port + "\tprinter port " + port + "\n";
  }
  if (!found.trouble.empty()) text += "Printer queues cannot be listed: " + found.trouble + "\n";
  if (found.queues.empty() && found.lpt_ports.empty()) {
    text +=
        "No printer found: no printer queue, no LPT port.\n"
        "How to connect one: \"Connecting your printer\" in README.txt, beside " +
        program + ".exe.\n";
  }
  return text;
}

}  // namespace winpc
