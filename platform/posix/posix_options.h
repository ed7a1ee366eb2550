// What the programs' options (apps/options) get from the POSIX host: text
// shown as the terminal's locale shows it, this host's part of --help, and
// where LPT1 can go here (posix/lpt1/ports_list.h), and a run on the virtual
// PC without a screen (screenless/).
#pragma once

#include <string>

#include "apps/options/host_services.h"

namespace vpc {

class PosixOptions : public options::HostServices {
 public:
  // `program` names the notices of a run, as the tty session names them.
  explicit PosixOptions(std::string program) : program_(std::move(program)) {}

  std::string Shown(std::string_view text) const override;
  std::string_view HelpHost() const override;
  std::string Ports(const std::string& program) const override;
  [[noreturn]] void RunWithoutScreen(const std::function<void()>& program) override;

 private:
  std::string program_;
};

}  // namespace vpc
