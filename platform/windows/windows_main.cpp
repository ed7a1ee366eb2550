// The program entry on a Windows console: its arguments and environment as
// Windows keeps them (UTF-16, text/environment), the program's options
// (apps/options), the machine's settings, the console (or a plain-words
// refusal when there is none), the one Ctrl-C handler, then the program
// itself, which ends through DOS.
#include <windows.h>

#include <string>
#include <vector>

#include "apps/options/options.h"
#include "platform/machine/settings.h"
#include "platform/machine/virtual_pc.h"
#include "platform/pc.h"
#include "platform/program.h"
#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/console_hold.h"
#include "platform/windows/console/console_input.h"
#include "platform/windows/console/console_screen.h"
#include "platform/windows/console/windows_host.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_lpt1.h"
#include "platform/windows/text/console_text.h"
#include "platform/windows/text/environment.h"
#include "platform/windows/windows_options.h"

namespace {

constexpr int kNoConsoleExit = 1;

// "p2200menu" from "C:\Tools\p2200menu.exe".
std::string ProgramName(const std::vector<std::string>& args) {
  std::string name = !args.empty() && !args[0].empty() ? args[0] : "program";
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) {
    name.resize(name.size() - 4);
  }
  return name;
}

// A refusal before the machine runs, in one line on standard error, held
// in a console window that would close with it.
int Refuse(const std::string& program, const std::string& why) {
  winpc::WriteText(STD_ERROR_HANDLE, program + ": " + why + "\r\n");
  winpc::HoldIfOwnConsole(program);
  return kNoConsoleExit;
}

winpc::ConsoleScreen screen;
winpc::ConsoleInput input;

// On the Ctrl-C handler's thread, when the program is ended there: a
// command fed by LPT1 goes first, before our end closes its input.
void GiveBack() {
  winpc::KillCommands();
  screen.Close();
  input.Close();
}

bool ConsoleHasMouse() {
  DWORD buttons = 0;
  return GetNumberOfConsoleMouseButtons(&buttons) && buttons > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::string> args = winpc::Arguments(argc, argv);
  if (options::Program about; options::ThisProgram(about)) {
    static winpc::WindowsOptions host(ProgramName(args));
    const std::vector<std::string> after_name(args.begin() + (args.empty() ? 0 : 1), args.end());
    const int code = options::AnswerCommandLine(about, after_name, host);
    if (code != options::kRunMenu) return code;
  }
  const std::string program = ProgramName(args);
  vpc::Settings settings;
  std::string error;
  if (!vpc::ReadSettings(winpc::Variable, winpc::WindowsHost::kTextForm, settings, error)) {
    return Refuse(program, error);
  }
  std::string why;
  if (!screen.Open(why)) return Refuse(program, "needs a console (" + why + ")");
  const bool mouse = settings.mouse && ConsoleHasMouse();
  if (!input.Open(mouse, why)) {
    screen.Close();
    return Refuse(program, "needs a console (" + why + ")");
  }
  winpc::InstallBreakHandler({GiveBack});

  // The console shows sixteen colours; NO_COLOR asks for none.
  const char* no_color = winpc::Variable("NO_COLOR");
  vpc::FitAdapterToTerminal(settings, 16, no_color != nullptr && *no_color != '\0');
  if (!vpc::CheckRowsFitAdapter(settings, error)) {
    input.Close();
    screen.Close();
    return Refuse(program, error);
  }

  static winpc::WindowsLpt1 lpt1(settings.lpt1_timeout_s, program, winpc::BreakEvent());
  static winpc::WindowsHost host(program, screen, input, lpt1.Kept());
  static vpc::VirtualPc machine(settings, mouse, host, lpt1);
  pc::SetPc(machine);
  ProgramMain();
  pc::Terminate(0);
}
