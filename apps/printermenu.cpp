// printermenu: the command menu of a printer of the user's own, its
// catalogue read from the file its command line names
// (apps/catalogue_file). Built for the hosts that read files, never for DOS.
#include "apps/catalogue_file/loaded_catalogue.h"
#include "apps/menu_main.h"
#include "apps/options/options.h"
#include "platform/program.h"

namespace {

catalogue_file::LoadedCatalogue& FileCatalogue() {
  static catalogue_file::LoadedCatalogue loaded;
  return loaded;
}

}  // namespace

bool options::ThisProgram(Program& program) {
  program = {"printermenu", nullptr, &FileCatalogue()};
  return true;
}

// The options have read the file before the list runs.
void ProgramMain() { RunMenuProgram(FileCatalogue().Catalogue()); }
