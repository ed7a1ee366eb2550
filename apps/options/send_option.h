// --send ENTRY...: the entries' bytes to LPT1 in the order given, on the
// virtual PC as the menu sends them, with no screen. Every entry is checked
// first: one that names no entry, or more than one, is refused (exit 1) and
// nothing is sent.
#pragma once

#include <span>
#include <string>

#include "apps/options/host_services.h"
#include "apps/options/options.h"

namespace options {

[[gnu::cold]] int SendEntries(const Program& program, std::span<const std::string> entries,
                              HostServices& host);

// The refusal of a bad argument: one line on standard error, exit 1.
[[gnu::cold]] int Refuse(const Program& program, const std::string& what);

}  // namespace options
