// The program entry on POSIX terminals: the virtual PC's settings, the
// terminal (or a plain-words refusal before anything is sent), then the
// program itself, which ends through DOS.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc.h"
#include "platform/posix/machine/settings.h"
#include "platform/posix/machine/virtual_pc.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "platform/posix/terminal/tty_session.h"
#include "platform/program.h"

namespace {

constexpr int kNoTerminalExit = 1;

std::string ProgramName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return "program";
  const char* slash = std::strrchr(argv0, '/');
  return slash ? slash + 1 : argv0;
}

}  // namespace

int main(int, char** argv) {
  std::setlocale(LC_CTYPE, "");
  const std::string program = ProgramName(argv[0]);
  vpc::IgnoreBrokenPipes();

  vpc::Settings settings;
  std::string error;
  if (!vpc::ReadSettings([](const char* name) { return std::getenv(name); }, settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return kNoTerminalExit;
  }

  static vpc::TtySession tty;
  std::string why;
  if (!tty.Open(why)) {
    std::fprintf(stderr, "%s: needs a terminal (%s)\n", program.c_str(), why.c_str());
    return kNoTerminalExit;
  }
  const vpc::TerminalCaps& caps = tty.Caps();
  const char* no_color = std::getenv("NO_COLOR");
  vpc::FitAdapterToTerminal(settings, caps.colours, no_color != nullptr && *no_color != '\0');
  std::string notice;
  vpc::FitRowsToAdapter(settings, notice);
  const bool mouse = settings.mouse && caps.mouse;

  vpc::TerminalTraits traits;
  traits.utf8 = vpc::LocaleIsUtf8();
  traits.colours = caps.colours > 0 ? caps.colours : 8;
  traits.back_colour_erase = caps.back_colour_erase;
  traits.rows = tty.Rows();
  traits.cols = tty.Cols();

  tty.Start(program, mouse);
  static vpc::VirtualPc machine(settings, mouse, traits, tty);
  if (!notice.empty()) machine.Notice(notice);
  pc::SetPc(machine);
  ProgramMain();
  pc::Terminate(0);
}
