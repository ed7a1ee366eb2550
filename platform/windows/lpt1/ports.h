// The Windows openers of LPT1's forms (platform/machine/lpt1_forms.h), one
// Destination each, opened once the text has passed the machine's checks,
// and what they share: the wait, the faults of a send.
//
//   a path            a device (\\.\LPT1, \\.\COM1, a USB printer port) or a
//                     file, made when missing and emptied at the first write
//   printer:NAME      a Windows printer queue, as one RAW job per run;
//   printer:          the default printer
//   socket://HOST[:PORT]  raw bytes over TCP
//   |COMMAND          COMMAND run by cmd.exe /c, taking the bytes on its
//                     input; what it writes is kept and shown at the end
#pragma once

#include <string>

#include "platform/machine/host.h"
#include "platform/machine/lpt1_forms.h"  // SocketAddress
#include "platform/windows/lpt1/lpt1_wait.h"
#include "platform/windows/text/utf16.h"

namespace winpc {

using vpc::Destination;
using vpc::DestinationOpening;
using vpc::Fault;

DestinationOpening OpenPathPort(const std::string& path, LptWait& wait);
DestinationOpening OpenPrinterJob(const std::string& queue, const std::string& title,
                                  LptWait& wait);
DestinationOpening OpenSocketPort(const vpc::SocketAddress& address, LptWait& wait);
// What the command writes goes to `output`, which must outlive it.
DestinationOpening OpenCommandPort(const std::string& command, LptWait& wait, std::string& output);

// A fault from a Windows error code of a send, with Windows' own words.
Fault SendFault(unsigned long code);
// Windows' words for an error code, without the line end.
std::string ErrorText(unsigned long code);

// Ends every command started, before the program's end closes their input
// (a console closing, a hard stop). Safe from any thread.
void KillCommands();

}  // namespace winpc
