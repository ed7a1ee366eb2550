/*
 * Gives the option code its POSIX side: text cleaned for the locale, the host's help and port
 * list, and a run with no terminal. The last builds a signal-handling host, reads the settings,
 * then stacks printer and virtual PC on that host before calling the program.
 */
#include "platform/posix/posix_options.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/notice_text.h"
#include "platform/machine/settings.h"
#include "platform/machine/virtual_pc.h"
#include "platform/pc.h"
#include "platform/posix/lpt1/ports_list.h"
#include "platform/posix/lpt1/posix_lpt1.h"
#include "platform/posix/screenless/screenless_host.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "platform/posix/terminal/tty_session.h"

namespace vpc {
namespace {

// Written by hand: a default or range changed in the settings must be changed here too. @NAME@ is
// still in the text when HelpHost returns it.
constexpr std::string_view kHelpHost =
    R"(LPT1 (environment) says where the bytes go (--ports lists them); default
/dev/lp0 if it exists, else the one /dev/usb/lp* if just one, else /dev/lp0:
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

void PosixOptions::RunWithoutScreen(const std::function<void()>& program) {
  IgnoreWriteSignals();
  // Static, like the two objects below: the run ends inside this call, and exit destroys them in
  // reverse order, the machine before the host it uses.
  static ScreenlessHost host(program_);  // Ctrl-C counts from here
  Settings settings;
  std::string error;
  // A bad setting ends the run with 1, the status the help text gives for it, before the program
  // starts.
  if (!ReadSettings([](const char* name) { return std::getenv(name); }, TextForm{LocaleIsUtf8()},
                    settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), error.c_str());
    std::exit(1);
  }
  // The descriptor turns readable when the SIGINT handler writes its wake byte; it is -1 if the
  // pipe could not be made.
  static PosixLpt1 lpt1(settings.lpt1_timeout_s, [] { return host.WakeFd(); });
  // No mouse here, whatever VPC_MOUSE says.
  static VirtualPc machine(settings, false, host, lpt1);
  pc::SetPc(machine);
  program();
  // Reached when the program returns by itself: status 0.
  pc::Terminate(0);
}

}  // namespace vpc
