#include "apps/options/options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "apps/catalogue_file/catalogue_file.h"
#include "apps/catalogue_file/catalogue_form.h"
#include "apps/catalogue_file/loaded_catalogue.h"
#include "apps/options/help_text.h"
#include "apps/options/send_option.h"

#ifndef PRINTERMENU_VERSION
#error "PRINTERMENU_VERSION is the project's version"
#endif

namespace options {
namespace {

constexpr int kBadArgumentExit = 1;

// What an option does with what follows it (nothing, but for one that takes
// operands): its exit code.
using Run = int (*)(const Program&, std::span<const std::string> operands, HostServices&);

// Every option, the one place that names them.
struct Option {
  std::string_view name;
  Run run;
  // Answered without a catalogue: printermenu needs no file for it. Any
  // other comes after printermenu's file.
  bool without_catalogue = false;
  // What follows it is its own (--send's entries), not more options.
  bool takes_operands = false;
};

// An answer on standard output; a failed write says so and fails.
int Write(const Program& program, std::string_view option, const std::string& answer) {
  errno = 0;
  if (std::fwrite(answer.data(), 1, answer.size(), stdout) != answer.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write %.*s: %s\n", program.name.c_str(),
                 static_cast<int>(option.size()), option.data(),
                 errno != 0 ? std::strerror(errno) : "write error");
    return kBadArgumentExit;
  }
  return 0;
}

const Option kOptions[] = {
    {"--help",
     [](const Program& p, std::span<const std::string>, HostServices& host) {
       return Write(p, "--help", HelpText(p, host));
     },
     true},
    {"--version",
     [](const Program& p, std::span<const std::string>, HostServices&) {
       return Write(p, "--version", p.name + " " + PRINTERMENU_VERSION + "\n");
     },
     true},
    {"--list",
     [](const Program& p, std::span<const std::string>, HostServices&) {
       return Write(p, "--list", catalogue_file::CatalogueText(*p.catalogue));
     }},
    {"--ports",
     [](const Program& p, std::span<const std::string>, HostServices& host) {
       return Write(p, "--ports", host.Ports(p.name));
     },
     true},
    {"--send", SendEntries, false, true},
};

const Option* FindOption(std::string_view arg, const HostServices& host) {
  if (arg == "/?" && host.SlashHelp()) return &kOptions[0];
  for (const Option& option : kOptions) {
    if (arg == option.name) return &option;
  }
  return nullptr;
}

int RefuseArgument(const Program& program, const std::string& arg, const HostServices& host) {
  return Refuse(
      program, std::string(arg.starts_with('-') ? "unknown option" : "unexpected argument") + " '" +
                   host.Shown(arg) + "'");
}

constexpr int kGoOn = -2;

// printermenu's first argument, the catalogue file: read into the program,
// and taken off the arguments. An option that needs no catalogue (--help)
// is answered without one.
int ReadCatalogueFile(Program& program, std::vector<std::string>& args, HostServices& host) {
  if (args.empty()) return Refuse(program, "no catalogue file: '" + program.name + " FILE'");
  const Option* option = FindOption(args[0], host);
  if (option != nullptr && option->without_catalogue) return kGoOn;
  if (option != nullptr) {
    return Refuse(program,
                  "the catalogue file comes first: '" + program.name + " FILE " + args[0] + "'");
  }
  if (args[0].starts_with('-')) return kGoOn;  // refused below as an unknown option
  const std::string shown = host.Shown(args[0]);
  std::string error;
  errno = 0;
  std::FILE* file = host.OpenFile(args[0]);  // errno, when it fails, read at once
  if (!catalogue_file::LoadCatalogueFile(file, shown, *program.file, error)) {
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
    return kBadArgumentExit;
  }
  program.catalogue = &program.file->Catalogue();
  args.erase(args.begin());
  return kGoOn;
}

}  // namespace

int Refuse(const Program& program, const std::string& what) {
  std::fprintf(stderr, "%s: %s. Try '%s --help'.\n", program.name.c_str(), what.c_str(),
               program.name.c_str());
  return kBadArgumentExit;
}

int AnswerCommandLine(const Program& given, const std::vector<std::string>& given_args,
                      HostServices& host) {
  Program program = given;
  std::vector<std::string> args = given_args;
  if (program.file != nullptr) {
    if (const int code = ReadCatalogueFile(program, args, host); code != kGoOn) return code;
  }
  if (args.empty()) return kRunMenu;
  const Option* option = FindOption(args[0], host);
  if (option == nullptr) return RefuseArgument(program, args[0], host);
  const std::span<const std::string> rest(args.begin() + 1, args.end());
  if (!option->takes_operands) {
    for (const std::string& arg : rest) {
      if (FindOption(arg, host) == nullptr) return RefuseArgument(program, arg, host);
    }
    if (!rest.empty()) {  // which answer was meant is not ours to guess
      return Refuse(program, "one option at a time, not '" + host.Shown(rest[0]) + "' after '" +
                                 args[0] + "'");
    }
  }
  return option->run(program, rest, host);
}

}  // namespace options
