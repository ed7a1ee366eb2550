// The program entry on POSIX terminals: the program's options (apps/options), the virtual
// PC's settings, the terminal (or a plain-words refusal before anything is
// sent), then the program itself, which ends through DOS.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/options/options.h"
#include "platform/machine/notice_text.h"
#include "platform/machine/settings.h"
#include "platform/machine/virtual_pc.h"
#include "platform/pc.h"
#include "platform/posix/lpt1/posix_lpt1.h"
#include "platform/posix/posix_options.h"
#include "platform/posix/terminal/input_trace.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "platform/posix/terminal/terminal_host.h"
#include "platform/posix/terminal/tty_session.h"
#include "platform/program.h"

namespace {

constexpr int kNoTerminalExit = 1;
constexpr int kRun = options::kRunMenu;

// Text from outside (an argument, a setting, TERM) as it may be shown on the
// user's terminal: as LPT1's text is.
std::string Shown(const std::string& text) { return vpc::NoticeText(text, vpc::LocaleIsUtf8()); }

std::string ProgramName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return "program";
  const char* slash = std::strrchr(argv0, '/');
  return Shown(slash ? slash + 1 : argv0);
}

// The arguments after the program's name, as the options read them.
std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// The program's options, when it has any: an answer's exit code, or kRun.
int AnswerCommandLine(int argc, char** argv) {
  options::Program program;
  if (!options::ThisProgram(program)) return kRun;
  static vpc::PosixOptions host(ProgramName(argv[0]));
  return options::AnswerCommandLine(program, Arguments(argc, argv), host);
}

// VPC_TRACE's file, opened before the terminal is taken so that a refusal
// reads plainly. False, said on standard error, when it cannot be.
bool OpenTrace(const std::string& program, const std::string& path, vpc::InputTrace& trace) {
  const char* term = std::getenv("TERM");
  const bool utf8 = vpc::LocaleIsUtf8();
  const std::string header =
      program + " input trace, TERM=" + vpc::NoticeText(term ? term : "", utf8);
  std::string why;
  if (trace.Open(path, header, why)) return true;
  std::fprintf(stderr, "%s: VPC_TRACE=%s: cannot record a trace there: %s\n", program.c_str(),
               vpc::NoticeText(path, utf8).c_str(), why.c_str());
  return false;
}

}  // namespace

// The printers' programs define their own; the examples take no options.
[[gnu::weak]] bool options::ThisProgram(Program&) { return false; }

int main(int argc, char** argv) {
  vpc::TakeStandardDescriptors();
  std::setlocale(LC_CTYPE, "");  // what text the terminal shows, for refusals too
  if (const int code = AnswerCommandLine(argc, argv); code != kRun) return code;
  const std::string program = ProgramName(argv[0]);
  vpc::IgnoreWriteSignals();

  vpc::Settings settings;
  std::string error;
  if (!vpc::ReadSettings([](const char* name) { return std::getenv(name); },
                         vpc::TextForm{vpc::LocaleIsUtf8()}, settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return kNoTerminalExit;
  }

  static vpc::TtySession tty;
  std::string why;
  if (!tty.Open(why)) {
    std::fprintf(stderr, "%s: needs a terminal (%s)\n", program.c_str(), Shown(why).c_str());
    return kNoTerminalExit;
  }
  const vpc::TerminalCaps& caps = tty.Caps();
  const char* no_color = std::getenv("NO_COLOR");
  vpc::FitAdapterToTerminal(settings, caps.colours, no_color != nullptr && *no_color != '\0');
  if (!vpc::CheckRowsFitAdapter(settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return kNoTerminalExit;
  }
  const bool mouse =
      settings.mouse && caps.mouse &&
      !vpc::InsideGnuScreen(std::getenv("TERM"), std::getenv("STY"), std::getenv("TMUX"));
  static vpc::InputTrace trace;
  if (!settings.trace_path.empty() && !OpenTrace(program, settings.trace_path, trace)) {
    return kNoTerminalExit;
  }

  vpc::TerminalTraits traits;
  traits.utf8 = vpc::LocaleIsUtf8();
  traits.colours = caps.colours > 0 ? caps.colours : 8;
  traits.back_colour_erase = caps.back_colour_erase;
  traits.rows = tty.Rows();
  traits.cols = tty.Cols();

  tty.Start(program, mouse);
  static vpc::TerminalHost host(traits, vpc::InputOptions{settings.esc_delay_ms}, tty);
  if (trace.IsOpen()) host.TraceInput(&trace);
  static vpc::PosixLpt1 lpt1(settings.lpt1_timeout_s, [] { return tty.EventFd(); });
  static vpc::VirtualPc machine(settings, mouse, host, lpt1);
  pc::SetPc(machine);
  ProgramMain();
  pc::Terminate(0);
}
