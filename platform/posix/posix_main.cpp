// The program entry on POSIX terminals: the program's options, the virtual
// PC's settings, the terminal (or a plain-words refusal before anything is
// sent), then the program itself, which ends through DOS.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine/notice_text.h"
#include "platform/machine/settings.h"
#include "platform/machine/virtual_pc.h"
#include "platform/pc.h"
#include "platform/posix/lpt1/posix_lpt1.h"
#include "platform/posix/program_about.h"
#include "platform/posix/terminal/input_trace.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "platform/posix/terminal/terminal_host.h"
#include "platform/posix/terminal/tty_session.h"
#include "platform/program.h"

namespace {

constexpr int kNoTerminalExit = 1;
constexpr int kBadArgumentExit = 1;
constexpr int kRun = -1;

// Text from outside (an argument, a setting, TERM) as it may be shown on the
// user's terminal: as LPT1's text is.
std::string Shown(const std::string& text) { return vpc::NoticeText(text, vpc::LocaleIsUtf8()); }

std::string ProgramName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return "program";
  const char* slash = std::strrchr(argv0, '/');
  return Shown(slash ? slash + 1 : argv0);
}

bool IsOption(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0 ||
         std::strcmp(arg, "--list") == 0;
}

// Answers --help, --version or --list on standard output, or refuses any
// other argument in one line on standard error. Returns the exit code, or
// kRun when the program has no options or was given no arguments.
int AnswerCommandLine(int argc, char** argv) {
  vpc::ProgramAbout about;
  if (argc <= 1 || !vpc::AboutProgram(about)) return kRun;
  for (int i = 1; i < argc; ++i) {
    if (IsOption(argv[i])) continue;
    std::fprintf(stderr, "%s: %s '%s'. Try '%s --help'.\n", about.name.c_str(),
                 argv[i][0] == '-' ? "unknown option" : "unexpected argument",
                 Shown(argv[i]).c_str(), about.name.c_str());
    return kBadArgumentExit;
  }
  if (argc > 2) {  // which answer was meant is not ours to guess
    std::fprintf(stderr, "%s: one option at a time, not '%s' after '%s'. Try '%s --help'.\n",
                 about.name.c_str(), Shown(argv[2]).c_str(), argv[1], about.name.c_str());
    return kBadArgumentExit;
  }
  std::string answer;
  if (std::strcmp(argv[1], "--help") == 0) {
    answer = about.help;
  } else if (std::strcmp(argv[1], "--version") == 0) {
    answer = about.name + " " + about.version + "\n";
  } else {
    answer = about.list;
  }
  errno = 0;
  if (std::fwrite(answer.data(), 1, answer.size(), stdout) != answer.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", about.name.c_str(), argv[1],
                 errno != 0 ? std::strerror(errno) : "write error");
    return kBadArgumentExit;
  }
  return 0;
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

namespace vpc {
// The programs define their own; the examples take no options.
[[gnu::weak]] bool AboutProgram(ProgramAbout&) { return false; }
}  // namespace vpc

int main(int argc, char** argv) {
  vpc::TakeStandardDescriptors();
  std::setlocale(LC_CTYPE, "");  // what text the terminal shows, for refusals too
  if (const int code = AnswerCommandLine(argc, argv); code != kRun) return code;
  const std::string program = ProgramName(argv[0]);
  vpc::IgnoreWriteSignals();

  vpc::Settings settings;
  std::string error;
  if (!vpc::ReadSettings([](const char* name) { return std::getenv(name); }, vpc::LocaleIsUtf8(),
                         settings, error)) {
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
