// The DOS services of the virtual PC (interrupt 21h): create/open with "LPT1"
// mapped to a printer device or a file, device information, write to handle,
// character output, end of program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace vpc {

// What DOS needs from the rest of the virtual PC.
class DosHost {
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
  explicit DosDevices(DosHost& host);
  ~DosDevices();
  void Interrupt21(pc::Registers& regs);

 private:
  DosHost& host_;
  // handle -> file descriptor; printer state lives in the .cpp
  struct Handles;
  Handles* handles_;
};

}  // namespace vpc
