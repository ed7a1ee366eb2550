// p2200menu: the command menu of the P2200XE printer.
#include "apps/menu_main.h"
#include "platform/program.h"

void ProgramMain() { RunMenuProgram(P2200xeCatalogue); }
