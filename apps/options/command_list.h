// --list: every entry of a catalogue in list order, one line each, number,
// label and bytes in hex, tab-separated ("15\tLQ\t1B 78 01").
#pragma once

#include <string>

#include "catalogues/catalogue.h"

namespace options {

std::string CommandList(const CommandCatalogue& catalogue);

}  // namespace options
