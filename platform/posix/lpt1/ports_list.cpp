/*
 * Makes the text that lists the printers found, one line each with a tab between the name and its
 * description. ListPorts collects devices and CUPS queues, passes their names through NoticeText
 * and hands them to PortsText, which only formats what it is given.
 */
#include "platform/posix/lpt1/ports_list.h"

#include "platform/machine/notice_text.h"

namespace vpc {
namespace {

// A named USB printer gives "/dev/usb/lp0", a tab, then "USB printer EPSON LQ-590; you may write
// to it".
std::string DeviceLine(const PrinterDevice& d) {
  std::string line = d.path + "\t" + (d.usb ? "USB printer" : "parallel port");
  line += d.printer.empty() ? (d.usb ? " (it gives no name)" : " (no printer name known)")
                            : " " + d.printer;
  line +=
      d.access.writable ? "; you may write to it" : "; you may not write to it: " + d.access.fix;
  return line + "\n";
}

// Remarks are added in a fixed order, so a raw default queue reads "CUPS queue, raw, the default
// (cups: names it too)".
std::string QueueLine(const CupsQueue& q) {
  std::string line = "cups:" + q.name + "\tCUPS queue";
  if (q.raw) line += ", raw";
  if (!q.model.empty()) line += " for " + q.model;
  if (q.is_default) line += ", the default (cups: names it too)";
  if (!q.accepting) line += ", not accepting jobs (cupsaccept " + q.name + " lets it)";
  return line + "\n";
}

}  // namespace

std::string PortsText(const std::vector<PrinterDevice>& devices, const CupsQueues& cups,
                      const std::string& program) {
  std::string text;
  for (const PrinterDevice& d : devices) text += DeviceLine(d);
  for (const CupsQueue& q : cups.queues) text += QueueLine(q);
  if (!cups.trouble.empty()) text += "CUPS queues cannot be listed: " + cups.trouble + "\n";
  // Trouble with CUPS does not count as a find: with no device and no queue, both that message and
  // this one appear.
  if (devices.empty() && cups.queues.empty()) {
    text +=
        "No printer found: no printer device (/dev/lp*, /dev/usb/lp*), no CUPS queue.\n"
        "How to connect one: \"Connecting your printer\" in the README, or man " +
        program + ".\n";
  }
  return text;
}

std::string ListPorts(const std::string& program, bool utf8) {
  std::vector<PrinterDevice> devices = FindPrinterDevices("/", DeviceUser::Current());
  CupsQueues cups = ListCupsQueues(kPortsCupsMs);
  // The loops take references so that PortsText gets the converted strings. A converted queue name
  // is also what the cupsaccept hint shows.
  for (PrinterDevice& d : devices) d.printer = NoticeText(d.printer, utf8);
  for (CupsQueue& q : cups.queues) {
    q.name = NoticeText(q.name, utf8);
    q.model = NoticeText(q.model, utf8);
  }
  cups.trouble = NoticeText(cups.trouble, utf8);
  return PortsText(devices, cups, program);
}

}  // namespace vpc
