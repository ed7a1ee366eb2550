// The DOS services of the virtual PC (interrupt 21h): create/open with "LPT1"
// mapped to a printer device or a file, device information, write to handle,
// character output, end of program.
//
//   3Ch    create: the name "LPT1" (any case, also "LPT1:") opens the printer
//          device as a new handle (5 upward); one another program holds
//          gives error 32 (sharing violation). The virtual PC has no files:
//          every other name is refused with error 5 (access denied).
//   4400h  device information: DX = 80A0h for an LPT1 handle (a character
//          device, raw), 80D3h for handles 0-2 (the console).
//   40h    write: handles 1 and 2 go to standard output; an LPT1 handle
//          writes every byte to where LPT1 is mapped, or fails. Nothing is
//          held back after the call. A printer that takes nothing for the
//          LPT1 timeout fails it with 152 (not ready). On Ctrl-Break during
//          the write, or one already seen when it is asked, DOS does what it
//          does on Ctrl-C in a call: "^C" and a line end, and the program
//          ends with 255; nothing more is sent.
//   06h    DL < FFh: that character to standard output. DL = FFh: input,
//          never available here (ZF set, AL = 0).
//   4Ch    end with exit code AL.
// Anything else fails with error 1 (invalid function); an unknown handle
// with error 6 (invalid handle).
//
// Where LPT1 goes is said in printer_port.h, the error numbers in
// dos_errors.h. When the program ends with the exit code of the last LPT1
// error (it reported the failure), one notice says in plain words what LPT1
// was mapped to and why it failed: "LPT1 (/dev/usb/lp0): No such device",
// the path shown as notice_text.h says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc.h"
#include "platform/posix/machine/port_wait.h"

namespace vpc {

// What DOS needs from the rest of the virtual PC, Ctrl-Break included.
class DosHost : public BreakSource {
 public:
  // Standard output of the program (function 06h, writes to handle 1).
  virtual void StandardOutput(const uint8_t* data, size_t size) = 0;
  // A plain-words notice for the user, shown once the terminal is given back.
  virtual void Notice(const std::string& line) = 0;
  // Function 4Ch: give the terminal back, flush output, exit.
  [[noreturn]] virtual void Exit(uint8_t code) = 0;

 protected:
  ~DosHost() = default;
};

class DosDevices {
 public:
  // lpt1_timeout_s: how long a printer may take nothing, 0 for ever.
  DosDevices(DosHost& host, int lpt1_timeout_s);
  ~DosDevices();
  DosDevices(const DosDevices&) = delete;
  DosDevices& operator=(const DosDevices&) = delete;

  void Interrupt21(pc::Registers& regs);

 private:
  [[noreturn]] void StopOnBreak();

  DosHost& host_;
  PortWait wait_;
  // handle -> file descriptor; printer state lives in the .cpp
  struct Handles;
  Handles* handles_;
};

}  // namespace vpc
