#include "platform/posix/posix_options.h"

#include "platform/machine/notice_text.h"
#include "platform/posix/lpt1/ports_list.h"
#include "platform/posix/terminal/terminal_caps.h"

namespace vpc {
namespace {

constexpr std::string_view kHelpHost =
    R"(LPT1 (environment) says where the bytes go (--ports lists the printers
here); default /dev/lp0 when it exists, else the one /dev/usb/lp* when there
is exactly one, else /dev/lp0:
  /dev/usb/lp0, /dev/lp0  a printer device
  FILE                    a regular file, which receives the bytes
  cups:QUEUE, cups:       a CUPS queue (raw), or CUPS's default destination
  socket://HOST[:PORT]    a network printer taking raw bytes (port 9100)
  |COMMAND                a shell command taking the bytes on its input

The virtual PC (environment): VPC_ADAPTER=vga|ega|cga|mono,
VPC_ROWS=25|43|50, VPC_MOUSE=on|off, VPC_BLINK=on|off, VPC_ESC_DELAY=0..50
(ms, default 20), VPC_LPT1_TIMEOUT=seconds a stuck printer is waited for
(default 30, 0 for ever), VPC_TRACE=FILE records what the terminal sends
(for a report). NO_COLOR shows the monochrome adapter.

Exit status: 0 done, also with nothing tagged; 1 no usable terminal, a bad
setting or a bad argument; 2 to 162 the printer refused a command (the DOS
error number, after "Runtime error NNN at EEEE:FFFF."), or LPT1 failed only
at the end (a CUPS job, a connection, a command: the number, with a notice
on standard error); 255 Ctrl-C.

The manual: man @NAME@
)";

}  // namespace

std::string PosixOptions::Shown(std::string_view text) const {
  return NoticeText(std::string(text), LocaleIsUtf8());
}

std::string_view PosixOptions::HelpHost() const { return kHelpHost; }

std::string PosixOptions::Ports(const std::string& program) const {
  return ListPorts(program, LocaleIsUtf8());
}

}  // namespace vpc
