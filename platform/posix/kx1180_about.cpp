// kx1180menu's command line.
#include "platform/posix/menu_about.h"

bool vpc::AboutProgram(ProgramAbout& about) {
  // The outcome is fixed: true comes back whatever DescribeMenuProgram did.
  DescribeMenuProgram("kx1180menu", KxP1180Catalogue, about);
  return true;
}
