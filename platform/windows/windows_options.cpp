/*
 * Answers the shared option code with what only Windows can give: notice text in the output code
 * page, the spooler's printers, files opened by wide names. The rest is a run with no console
 * screen, which builds a virtual PC from the environment and runs the program on it. That run has
 * a fixed order, since each step uses the one before, and it ends the process instead of
 * returning.
 */
#include "platform/windows/windows_options.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/notice_text.h"
#include "platform/machine/settings.h"
#include "platform/machine/virtual_pc.h"
#include "platform/pc.h"
#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/screenless_host.h"
#include "platform/windows/console/windows_host.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/ports_list.h"
#include "platform/windows/lpt1/windows_lpt1.h"
#include "platform/windows/text/console_text.h"
#include "platform/windows/text/environment.h"
#include "platform/windows/text/utf16.h"

namespace winpc {
namespace {

constexpr std::string_view kHelpHost =
    R"(LPT1 (environment) says where the bytes go (--ports lists the printers
here); default \\.\LPT1:
  \\.\LPT1, \\.\COM1, FILE  a port, a printer port's name or a file
  printer:NAME, printer:    a Windows printer queue (one RAW job), or the
                            default printer
  socket://HOST[:PORT]      a network printer taking raw bytes (port 9100)
  |COMMAND                  a cmd.exe command taking the bytes on its input

The virtual PC (environment): VPC_ADAPTER=vga|ega|cga|mono,
VPC_ROWS=25|43|50, VPC_MOUSE=on|off, VPC_ESC_DELAY=0..50 (ms, default 20),
VPC_LPT1_TIMEOUT=seconds a stuck printer is waited for (default 30, 0 for
ever). NO_COLOR shows the monochrome adapter.

Exit status: 0 done, also with nothing tagged; 1 no usable console, a bad
setting or a bad argument; 2 to 162 the printer refused a command (the DOS
error number, after "Runtime error NNN at EEEE:FFFF."), or LPT1 failed only
at the end (a printer queue's job, a connection, a command: the number, with
a notice on standard error); 255 Ctrl-C.

More in README.txt, beside @NAME@.exe.
)";

}  // namespace

// As the console's notices show text, in the code page the C run-time's
// output is read in.
std::string WindowsOptions::Shown(std::string_view text) const {
  return InOutputCodePage(vpc::NoticeText(std::string(text), WindowsHost::kTextForm));
}

std::string_view WindowsOptions::HelpHost() const { return kHelpHost; }

std::string WindowsOptions::Ports(const std::string& program) const {
  return PortsText(FindSpoolerPorts(), program);
}

std::FILE* WindowsOptions::OpenFile(const std::string& path) const {
  // Binary mode keeps CR LF pairs and a 1Ah byte as they are in the file. A failed open gives the
  // caller a null pointer.
  return _wfopen(Wide(path).c_str(), L"rb");
}

void WindowsOptions::RunWithoutScreen(const std::function<void()>& program) {
  // A command fed by LPT1 goes first when the program is ended there.
  InstallBreakHandler({[] { KillCommands(); }});
  vpc::Settings settings;
  std::string error;
  // A bad setting ends the run with 1 before LPT1 or the machine is built.
  if (!vpc::ReadSettings(Variable, WindowsHost::kTextForm, settings, error)) {
    WriteText(STD_ERROR_HANDLE, program_ + ": " + error + "\r\n");
    std::exit(1);
  }
  // A normal process exit destroys these statics in reverse order, so the machine goes before the
  // host and LPT1 it was given.
  static WindowsLpt1 lpt1(settings.lpt1_timeout_s, program_, BreakEvent());
  static ScreenlessHost host(program_, lpt1.Kept());
  static vpc::VirtualPc machine(settings, false, host, lpt1);
  // The machine must be set before the program makes its first call through pc.
  pc::SetPc(machine);
  program();
  // A program that simply returns counts as done, with code 0.
  pc::Terminate(0);
}

}  // namespace winpc
