// Where LPT1 can go on this Windows machine, for --ports: the spooler's
// printer queues as printer:NAME (the default one marked, with the driver
// and the port each prints through) and its LPT ports as \\.\LPTn, one a
// line: the value for LPT1, a tab, what is known of it. When nothing is
// found, words that say so and where README.txt tells how to connect one.
// The spooler is loaded only here and for a printer queue.
#pragma once

#include <string>
#include <vector>

namespace winpc {

struct PrinterQueue {
  std::string name;    // UTF-8
  std::string driver;  // "" when not known
  std::string port;
  bool is_default = false;
};

struct SpoolerPorts {
  std::vector<PrinterQueue> queues;
  std::vector<std::string> lpt_ports;  // "LPT1", by number
  std::string trouble;                 // why the spooler could not be asked; "" when it was
};

SpoolerPorts FindSpoolerPorts();

// `program` names the program in the words.
std::string PortsText(const SpoolerPorts& found, const std::string& program);

}  // namespace winpc
