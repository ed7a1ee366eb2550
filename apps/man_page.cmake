# Makes a program's manual page from apps/menu.1.in, its COMMANDS section
# from what the built program lists (--list): the bytes the catalogue sends,
# never written down a second time. Then a copy compressed as Debian
# installs manual pages (gzip -9n: no name, no time stamp).
#
#   cmake -DPROGRAM=path -DTEMPLATE=menu.1.in -DOUTPUT=prog.1 -DPROG=p2200menu
#         -DMODEL=P2200XE -DOTHER=kx1180menu -DVERSION=1.0 -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --list OUTPUT_VARIABLE list RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR list STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --list failed (${rc})")
endif()

# Text as roff reads it: a backslash is \e, and a line may not start with a
# control character.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "\n$" "" list "${list}")
string(REPLACE "\n" ";" lines "${list}")
# A tbl table (the page starts with the tbl mark).
set(COMMANDS ".TS\nr l l.\n\\fBNo.\tLabel\tBytes (hex)\\fR\n")
set(COUNT 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "\t${MODEL}")  # the title row
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\t([^\t]+)\t([0-9A-F ]+)$")
    message(FATAL_ERROR "${PROGRAM} --list: not an entry: ${line}")
  endif()
  set(number ${CMAKE_MATCH_1})
  set(bytes ${CMAKE_MATCH_3})
  roff_text("${CMAKE_MATCH_2}" label)
  string(APPEND COMMANDS "${number}\t${label}\t${bytes}\n")
  math(EXPR COUNT "${COUNT} + 1")
endforeach()
string(APPEND COMMANDS ".TE")

string(TOUPPER ${PROG} PROG_UPPER)
set(PROJECT_VERSION ${VERSION})
# A model's hyphen is part of its name: never a place to break the line.
string(REPLACE "-" "\\-" MODEL "${MODEL}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
execute_process(COMMAND gzip -9n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed (${rc})")
endif()
