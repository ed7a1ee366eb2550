// The DOS services of the virtual PC (interrupt 21h): create/open with "LPT1"
// mapped to where the host's LPT1 opening leads (host.h), device
// information, write to handle, character output, end of program.
//
//   3Ch    create: the name "LPT1" (any case, also "LPT1:") opens the printer
//          device as a new handle (5 upward); one another program holds
//          gives error 32 (sharing violation). The virtual PC has no files:
//          every other name is refused with error 5 (access denied). When
//          the host knows LPT1 cannot take bytes as things stand (the open
//          failed, or what it names does not listen), the screen's last row
//          says so at once with the fix, until DOS shows another line there;
//          the call and the end go as they would without it.
//   4400h  device information: DX = 80A0h for an LPT1 handle (a character
//          device, raw), 80D3h for handles 0-2 (the console).
//   40h    write: handles 1 and 2 go to standard output; an LPT1 handle
//          writes every byte to where LPT1 is mapped, or fails. Nothing is
//          held back after the call. A printer (or a connect, or a command)
//          that takes nothing for the LPT1 timeout fails it with 152 (not
//          ready). A write or a connect that has waited a second says so
//          on the screen's last row until it goes on. Ctrl-Break: below.
//   06h    DL < FFh: that character to standard output. DL = FFh: input,
//          never available here (ZF set, AL = 0).
//   4Ch    end with exit code AL. Code 0 finishes every LPT1 destination
//          (a CUPS job, a connection, a command); what fails only then ends
//          the program with that DOS error number instead. Any other code
//          cancels them.
// Anything else fails with error 1 (invalid function); an unknown handle
// with error 6 (invalid handle).
//
// A Ctrl-C while a destination waits (a printer that takes nothing, a
// connect, the end of a job or of a command), or one already seen when a
// write or the end comes, is answered as DOS answers Ctrl-C in a call: every
// destination is cancelled, then "^C" and a line end, and the program ends
// with 255. Nothing more is sent, however often it is pressed.
//
// The error numbers are in dos_errors.h. When the program ends with the exit
// code of the last LPT1 error (it reported the failure, or the failure came
// at the end), one notice says in plain words what LPT1 was mapped to and why
// it failed: "LPT1 (/dev/usb/lp0): No such device", the LPT1 text shown as
// notice_text.h says.
// A cancel that could not be made sure of (a scheduler that did not answer
// it) is said the same way, whatever the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine/host.h"
#include "platform/pc.h"

namespace vpc {

// What DOS needs from the rest of the virtual PC, Ctrl-Break included.
class DosHost : public Breaks {
 public:
  // Standard output of the program (function 06h, writes to handle 1).
  virtual void StandardOutput(const uint8_t* data, size_t size) = 0;
  // A plain-words notice for the user, shown once the terminal is given back.
  virtual void Notice(const std::string& line) = 0;
  // Function 4Ch: give the terminal back, flush output, exit.
  [[noreturn]] virtual void Exit(uint8_t code) = 0;
  // A line shown on the screen's last row while DOS waits for LPT1: as the
  // program ends (a job, a connection, a command finishing), or while a
  // write or a connect has waited a second for the printer; "" takes it
  // away.
  virtual void ShowStatus(const std::string& line) { (void)line; }
  // How text from outside is shown.
  virtual HostText Text() const = 0;

 protected:
  ~DosHost() = default;
};

class DosDevices : private Lpt1Waits {
 public:
  // `lpt1` opens the printer device; both must outlive DOS.
  DosDevices(DosHost& host, Lpt1Host& lpt1);
  ~DosDevices();
  DosDevices(const DosDevices&) = delete;
  DosDevices& operator=(const DosDevices&) = delete;

  void Interrupt21(pc::Registers& regs);

 private:
  // The functions, as the table above says.
  void CharacterIo(pc::Registers& regs);        // 06h
  void Create(pc::Registers& regs);             // 3Ch
  void Write(pc::Registers& regs);              // 40h
  void DeviceInformation(pc::Registers& regs);  // 4400h
  void End(uint8_t code);                       // 4Ch, does not come back
  [[noreturn]] void StopOnBreak();
  // Lpt1Waits: a break is the host's; a send the printer holds is said on
  // the screen's last row.
  bool Broken() override { return host_.Broken(); }
  void Watching(bool on) override { host_.Watching(on); }
  void Stalled(Holding what) override;
  void Moving() override;

  DosHost& host_;
  Lpt1Host& lpt1_;
  const std::string* sending_ = nullptr;  // the LPT1 text of the send under way
  bool stall_shown_ = false;
  // handle -> destination; printer state lives in the .cpp
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace vpc
