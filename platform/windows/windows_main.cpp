// The program entry on a Windows console: the program's options
// (apps/options), the machine's settings, the console (or a plain-words refusal when there is
// none), the one Ctrl-C handler, then the program itself, which ends through DOS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/options/options.h"
#include "platform/machine/settings.h"
#include "platform/machine/virtual_pc.h"
#include "platform/pc.h"
#include "platform/program.h"
#include "platform/windows/console/console_breaks.h"
#include "platform/windows/console/console_input.h"
#include "platform/windows/console/console_screen.h"
#include "platform/windows/console/windows_host.h"
#include "platform/windows/lpt1/ports.h"
#include "platform/windows/lpt1/windows_lpt1.h"
#include "platform/windows/windows_options.h"

namespace {

constexpr int kNoConsoleExit = 1;

// "p2200menu" from "C:\Tools\p2200menu.exe".
std::string ProgramName(const char* argv0) {
  std::string name = argv0 != nullptr && *argv0 != '\0' ? argv0 : "program";
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) {
    name.resize(name.size() - 4);
  }
  return name;
}

// The arguments after the program's name, as the options read them.
std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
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

int main(int argc, char** argv) {
  if (options::Program about; options::ThisProgram(about)) {
    static winpc::WindowsOptions host;
    const int code = options::AnswerCommandLine(about, Arguments(argc, argv), host);
    if (code != options::kRunMenu) return code;
  }
  const std::string program = ProgramName(argv[0]);
  vpc::Settings settings;
  std::string error;
  // Values are shown as the host's notices are: not as UTF-8.
  if (!vpc::ReadSettings([](const char* name) { return std::getenv(name); }, false, settings,
                         error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return kNoConsoleExit;
  }
  std::string why;
  if (!screen.Open(why)) {
    std::fprintf(stderr, "%s: needs a console (%s)\n", program.c_str(), why.c_str());
    return kNoConsoleExit;
  }
  const bool mouse = settings.mouse && ConsoleHasMouse();
  if (!input.Open(mouse, why)) {
    screen.Close();
    std::fprintf(stderr, "%s: needs a console (%s)\n", program.c_str(), why.c_str());
    return kNoConsoleExit;
  }
  winpc::InstallBreakHandler({GiveBack});

  // The console shows sixteen colours; NO_COLOR asks for none.
  const char* no_color = std::getenv("NO_COLOR");
  vpc::FitAdapterToTerminal(settings, 16, no_color != nullptr && *no_color != '\0');
  if (!vpc::CheckRowsFitAdapter(settings, error)) {
    input.Close();
    screen.Close();
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return kNoConsoleExit;
  }

  static winpc::WindowsLpt1 lpt1(settings.lpt1_timeout_s, program, winpc::BreakEvent());
  static winpc::WindowsHost host(program, screen, input, lpt1.Kept());
  static vpc::VirtualPc machine(settings, mouse, host, lpt1);
  pc::SetPc(machine);
  ProgramMain();
  pc::Terminate(0);
}
