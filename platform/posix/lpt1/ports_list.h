// Where LPT1 can go on this machine, for --ports: one line per place, the
// value to put in LPT1, a tab, and what is known of it (the printer's name,
// whether the user may write to it else the fix; a CUPS queue raw or the
// default). Lines without a tab after them say what could not be asked
// (CUPS), or, when nothing was found, where the README says what to do.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/lpt1/cups_queues.h"
#include "platform/posix/lpt1/printer_devices.h"

namespace vpc {

// How long the CUPS scheduler is waited for, in all.
constexpr int kPortsCupsMs = 3000;

// `program` names the program in the words ("p2200menu").
std::string PortsText(const std::vector<PrinterDevice>& devices, const CupsQueues& cups,
                      const std::string& program);

// As this machine has it now: its devices under /, its CUPS scheduler's
// queues. Text from outside (a printer's name, a queue's) is shown as a
// notice is (notice_text.h).
std::string ListPorts(const std::string& program, bool utf8);

}  // namespace vpc
