// What the programs' options (apps/options) get from the POSIX host: text
// shown as the terminal's locale shows it, this host's part of --help, and
// where LPT1 can go here (posix/lpt1/ports_list.h).
#pragma once

#include "apps/options/host_services.h"

namespace vpc {

class PosixOptions : public options::HostServices {
 public:
  std::string Shown(std::string_view text) const override;
  std::string_view HelpHost() const override;
  std::string Ports(const std::string& program) const override;
};

}  // namespace vpc
