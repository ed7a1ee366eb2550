// What the variable LPT1 can name, on every host: the forms, how LPT1's text
// is taken apart into them, what is refused before anything is opened, and
// the words of a refusal. A host supplies only the openers of its forms.
//
//   form       POSIX                 Windows
//   a path     /dev/usb/lp0, a file  \\.\LPT1, C:\out.prn, a file
//   a queue    cups:QUEUE, cups:     printer:NAME, printer:
//              (one raw job per run; without a name, the default queue)
//   a socket   socket://HOST[:PORT], raw bytes over TCP, port 9100 unless
//              given; HOST an IPv6 address in brackets ([::1]:9101)
//   a command  |COMMAND, run by /bin/sh -c or cmd.exe /c, taking the bytes
//
// A prefix is written so, in lower case, at the very start; anything else is
// a path. Text that looks like a form misspelt (" |lp", "CUPS:x") or begins
// with a URI's scheme (letters, then ":", as "ipp://host" or "usb://EPSON")
// names a printer far more often than a file: it is refused (2) rather than
// printed to a new file in silence; such a file is written ./NAME (.\NAME).
// On Windows a drive ("C:") and a DOS device ("PRN:") are paths.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/host.h"  // DestinationOpening, Fault

namespace vpc {

// The hosts, whose forms differ in the queue's prefix and a path's ways.
enum class HostKind : uint8_t { kPosix, kWindows };

enum class Lpt1Form : uint8_t { kPath, kQueue, kSocket, kCommand };

inline constexpr uint16_t kDefaultSocketPort = 9100;

struct SocketAddress {
  std::string host;  // a name or an address; an IPv6 address without its brackets
  uint16_t port = kDefaultSocketPort;
  bool numeric = false;  // written in brackets: an address, never looked up as a name
};

struct Lpt1Name {
  Lpt1Form form = Lpt1Form::kPath;
  // After the prefix: the path, the queue ("" for the default), HOST[:PORT],
  // the command.
  std::string target;
  SocketAddress address;  // a socket's, taken apart
  // Why the text cannot be opened as it stands (2, in words); none when it can.
  Fault refused;
};

// The host's prefix of a form ("" for a path).
const char* Lpt1Prefix(Lpt1Form form, HostKind host);

Lpt1Name ParseLpt1(const std::string& lpt1, HostKind host);

// How a host opens each of its forms, once the text has passed the checks.
// Each answers at once, as Lpt1Host::OpenLpt1 says.
class Lpt1Openers {
 public:
  virtual DestinationOpening OpenPath(const std::string& path) = 0;
  virtual DestinationOpening OpenQueue(const std::string& queue) = 0;
  virtual DestinationOpening OpenSocket(const SocketAddress& address) = 0;
  virtual DestinationOpening OpenCommand(const std::string& command) = 0;

 protected:
  ~Lpt1Openers() = default;
};

// What `lpt1` names, through the host's opener for its form; refused as
// ParseLpt1 says. Every form but a path is finished by a wait.
DestinationOpening OpenLpt1Form(const std::string& lpt1, HostKind host, Lpt1Openers& openers);

}  // namespace vpc
