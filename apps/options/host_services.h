// What the programs' options need of the host they run on, supplied by each
// host's main: how text from outside may be shown there, the host's own
// part of --help, where LPT1 can go there, and a run on the virtual PC
// without a screen.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace options {

class HostServices {
 public:
  // Text from outside (an argument) as the user's terminal or console may
  // show it: control characters escaped.
  virtual std::string Shown(std::string_view text) const = 0;
  // The whole lines of --help after the keys: where LPT1 can go, the
  // settings, the exit status, where more is said. @NAME@ stands for the
  // program's name.
  virtual std::string_view HelpHost() const = 0;
  // Where LPT1 can go on this machine, for --ports: one place a line, the
  // value for LPT1, a tab and what is known of it; when nothing is found,
  // words that say so and where the README tells how to connect a printer.
  // `program` names the program in them.
  virtual std::string Ports(const std::string& program) const = 0;
  // Whether "/?" asks for the help, as Windows programs take it.
  virtual bool SlashHelp() const { return false; }
  // A file named by an argument (printermenu's catalogue), opened to be read
  // in binary; null, errno set, when it cannot be. A host whose C library
  // does not take the arguments' UTF-8 names opens it its own way.
  virtual std::FILE* OpenFile(const std::string& path) const {
    return std::fopen(path.c_str(), "rb");
  }
  // Runs `program` (the system's code) on the virtual PC with no screen and
  // no keyboard: the settings, LPT1 and its faults, Ctrl-C (or SIGINT) and
  // the end as the menu has them. The process ends with its exit code; a
  // bad setting ends it first, with 1.
  [[noreturn]] virtual void RunWithoutScreen(const std::function<void()>& program) = 0;

 protected:
  ~HostServices() = default;
};

}  // namespace options
