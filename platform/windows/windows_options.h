// What the programs' options (apps/options) get from the Windows host: text
// shown as the console's notices are, this host's part of --help, "/?", and
// where LPT1 can go here (lpt1/ports_list.h), files opened by their UTF-16
// names, and a run on the virtual PC without a console
// (console/screenless_host.h).
#pragma once

#include <string>

#include "apps/options/host_services.h"

namespace winpc {

class WindowsOptions : public options::HostServices {
 public:
  // `program` names the notices of a run, as the console host names them.
  explicit WindowsOptions(std::string program) : program_(std::move(program)) {}

  std::string Shown(std::string_view text) const override;
  std::string_view HelpHost() const override;
  std::string Ports(const std::string& program) const override;
  bool SlashHelp() const override { return true; }
  // The name in UTF-16, as Windows keeps it: not through the ANSI code page.
  std::FILE* OpenFile(const std::string& path) const override;
  [[noreturn]] void RunWithoutScreen(const std::function<void()>& program) override;

 private:
  std::string program_;
};

}  // namespace winpc
