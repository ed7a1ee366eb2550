// --help: what the program does, its options and keys, then the host's part.
#pragma once

#include <string>

#include "apps/options/host_services.h"
#include "apps/options/options.h"

namespace options {

[[gnu::cold]] std::string HelpText(const Program& program, const HostServices& host);

}  // namespace options
