// What a program on the virtual PC says about itself on its command line
// (--help, --version, --list), answered before any terminal, setting or
// device is touched.
#pragma once

#include <string>

namespace vpc {

struct ProgramAbout {
  std::string name;     // as the user types it: "p2200menu"
  std::string version;  // "1.0"
  std::string help;     // the --help text, whole lines
  std::string list;     // the --list text, whole lines
};

// Filled in by the program. A program that defines none (the examples) takes
// no options and ignores its arguments.
bool AboutProgram(ProgramAbout& about);

}  // namespace vpc
