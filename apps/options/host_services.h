// What the programs' options need of the host they run on, supplied by each
// host's main: how text from outside may be shown there, and the host's own
// part of --help.
#pragma once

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
  // Whether "/?" asks for the help, as Windows programs take it.
  virtual bool SlashHelp() const { return false; }

 protected:
  ~HostServices() = default;
};

}  // namespace options
