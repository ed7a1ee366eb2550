// p2200menu's command line.
#include "platform/posix/menu_about.h"

// Replaces the weak default; true makes main answer the arguments.
bool vpc::AboutProgram(ProgramAbout& about) {
  DescribeMenuProgram("p2200menu", P2200xeCatalogue, about);
  return true;
}
