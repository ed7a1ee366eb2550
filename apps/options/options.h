// The programs' command line, the same on every host that has one: --help,
// --version, --list and --ports, answered before any screen, setting or device is
// touched, and the refusal of anything else.
#pragma once

#include <string>
#include <vector>

#include "apps/options/host_services.h"

struct CommandCatalogue;  // catalogues/catalogue.h: only the options read it
namespace catalogue_file {
class LoadedCatalogue;  // apps/catalogue_file: printermenu's catalogue
}

namespace options {

// A program with options: a pick list over one catalogue, built in or, for
// printermenu, read from the file its first argument names into `file`.
struct Program {
  std::string name;  // as the user types it: "p2200menu"
  const CommandCatalogue* catalogue = nullptr;
  catalogue_file::LoadedCatalogue* file = nullptr;
};

// Each printer's program defines it (made from the printers' table); a
// program that does not (the examples) takes no options.
bool ThisProgram(Program& program);

// AnswerCommandLine's answer when the list is to run.
constexpr int kRunMenu = -1;

// The options' functions are [[gnu::cold]]: a run of the list never calls
// them, and kept apart from the list's code they add no pages to what the
// menu occupies (bench/programs_bench).
//
// `args` are the arguments after the program's name, decoded as the host
// decodes them. Answers an option on standard output, or refuses a bad
// argument in one line on standard error, and returns the exit code; or
// returns kRunMenu when there is no argument. A program whose catalogue is
// a file reads it first (a file that is not a catalogue is refused with its
// line, exit 1), and its list runs when the file is the only argument.
[[gnu::cold]] int AnswerCommandLine(const Program& program, const std::vector<std::string>& args,
                                    HostServices& host);

}  // namespace options
