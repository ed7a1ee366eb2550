// What p2200menu and kx1180menu say on their command line: the help, the
// version and the list of their commands, made from the catalogue they send
// from.
#pragma once

#include <string>

#include "catalogues/catalogue.h"
#include "platform/posix/program_about.h"

// Every entry in list order, one line each: number, label and bytes in hex,
// tab-separated ("15\tLQ\t1B 78 01").
std::string CommandList(const CommandCatalogue& catalogue);

void DescribeMenuProgram(const char* name, const CommandCatalogue& catalogue,
                         vpc::ProgramAbout& about);
