// What the programs' options (apps/options) get from the POSIX host: text
// shown as the terminal's locale shows it, and this host's part of --help.
#pragma once

#include "apps/options/host_services.h"

namespace vpc {

class PosixOptions : public options::HostServices {
 public:
  std::string Shown(std::string_view text) const override;
  std::string_view HelpHost() const override;
};

}  // namespace vpc
