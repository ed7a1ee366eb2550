// kx1180menu: the command menu of the KX-P1180 printer.
#include "apps/menu_main.h"
#include "platform/program.h"

void ProgramMain() { RunMenuProgram(KxP1180Catalogue); }
