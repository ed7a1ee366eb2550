# The printers: one row each, in the order the programs are listed.
#   program     the POSIX program, its manual page and its package entry
#   model       the catalogue's Model, the list's title
#   stem        the fixtures tests/fixtures/STEM_list.txt (its --list) and
#               tests/fixtures/STEM_first_screen.txt
#   dos         the DOS program's 8.3 file name
#   catalogue   the C++ name of its CommandCatalogue
# ./check and ./try read the rows as they stand: keep one row a line, its
# fields apart by blanks, in double quotes.
set(PRINTERMENU_PRINTERS
  "p2200menu   P2200XE   p2200   P2200MNU.COM  P2200xeCatalogue"
  "kx1180menu  KX-P1180  kx1180  KX1180MN.COM  KxP1180Catalogue"
)

# The programs, in the table's order.
set(PRINTERMENU_PROGRAMS)
foreach(row IN LISTS PRINTERMENU_PRINTERS)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(GET fields 0 program)
  list(APPEND PRINTERMENU_PROGRAMS ${program})
endforeach()

# Sets printer_model, printer_stem, printer_dos and printer_catalogue for
# the program.
macro(printer_fields program)
  set(printer_model)
  foreach(printer_row IN LISTS PRINTERMENU_PRINTERS)
    separate_arguments(printer_cells UNIX_COMMAND "${printer_row}")
    list(GET printer_cells 0 printer_program)
    if(printer_program STREQUAL "${program}")
      list(GET printer_cells 1 printer_model)
      list(GET printer_cells 2 printer_stem)
      list(GET printer_cells 3 printer_dos)
      list(GET printer_cells 4 printer_catalogue)
    endif()
  endforeach()
  if(NOT printer_model)
    message(FATAL_ERROR "${program} is not in cmake/printers.cmake")
  endif()
endmacro()

# What each printer's program is made of, written here from the table into
# build/printers/: the catalogues' declarations (printer_catalogues.h), and
# per printer STEM_menu.cpp (the program on every PC, DOS too: the list over
# its catalogue) and STEM_options.cpp (its name and catalogue for the
# options of the hosts with a command line, apps/options).
set(PRINTERMENU_GENERATED_DIR ${CMAKE_BINARY_DIR}/printers)
set(printer_declarations "")
foreach(program IN LISTS PRINTERMENU_PROGRAMS)
  printer_fields(${program})
  string(APPEND printer_declarations "extern const CommandCatalogue ${printer_catalogue};\n")
  file(CONFIGURE OUTPUT ${PRINTERMENU_GENERATED_DIR}/${printer_stem}_menu.cpp CONTENT
"// Made from cmake/printers.cmake: ${program}, the command menu of the ${printer_model} printer.
#include \"apps/menu_main.h\"
#include \"platform/program.h\"
#include \"printer_catalogues.h\"

void ProgramMain() { RunMenuProgram(${printer_catalogue}); }
")
  file(CONFIGURE OUTPUT ${PRINTERMENU_GENERATED_DIR}/${printer_stem}_options.cpp CONTENT
"// Made from cmake/printers.cmake: what ${program}'s options answer about.
#include \"apps/options/options.h\"
#include \"printer_catalogues.h\"

bool options::ThisProgram(Program& program) {
  program = {\"${program}\", &${printer_catalogue}};
  return true;
}
")
endforeach()
file(CONFIGURE OUTPUT ${PRINTERMENU_GENERATED_DIR}/printer_catalogues.h CONTENT
"// Made from cmake/printers.cmake: every printer's catalogue.
#pragma once

#include \"catalogues/catalogue.h\"

${printer_declarations}")

# The table as C++, for the tests: PRINTER_ROW(program, model, stem, dos,
# catalogue) once per printer, in build/printers/printer_table.h.
set(printer_rows "")
foreach(program IN LISTS PRINTERMENU_PROGRAMS)
  printer_fields(${program})
  string(APPEND printer_rows "  PRINTER_ROW(\"${program}\", \"${printer_model}\", \"${printer_stem}\", "
         "\"${printer_dos}\", ${printer_catalogue}) \\\n")
endforeach()
file(CONFIGURE OUTPUT ${PRINTERMENU_GENERATED_DIR}/printer_table.h CONTENT
"// Made from cmake/printers.cmake: one row per printer.
#pragma once

#include \"printer_catalogues.h\"

#define PRINTERMENU_PRINTER_ROWS \\
${printer_rows}
")
add_library(printer_table INTERFACE)
target_include_directories(printer_table INTERFACE ${PRINTERMENU_GENERATED_DIR})
