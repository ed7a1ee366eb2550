// What the programs' options need of the host they run on, supplied by each
// host's main: how text from outside may be shown there, the host's own
// part of --help, and where LPT1 can go there.
#pragma once

#include <cstdio>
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

 protected:
  ~HostServices() = default;
};

}  // namespace options
