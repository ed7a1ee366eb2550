# Rules for real-mode DOS .COM programs built with g++ -m16, ld and objcopy.
# They are custom commands on purpose: none of the host build's flags (the
# sanitizers, the build type's optimisation, debug info) may reach them.
#
#   dos_com(<target> <OUTPUT file.COM> SOURCES <sources...>)
# builds <file.COM> from the sources (C++ and .S) together with the DOS PC's
# start-up code and run-time support; <target> is part of ALL.

set(DOS_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${DOS_PLATFORM_DIR}/dos_flags.cmake)
list(APPEND DOS_CXX_FLAGS -I${PROJECT_SOURCE_DIR})
file(GLOB DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS ${DOS_PLATFORM_DIR}/*.cpp ${DOS_PLATFORM_DIR}/*.S)
list(APPEND DOS_PLATFORM_SOURCES ${PROJECT_SOURCE_DIR}/platform/pc.cpp)

find_program(DOS_LD NAMES ld ld.bfd REQUIRED)
find_program(DOS_OBJCOPY NAMES objcopy REQUIRED)
set(DOS_LD_FLAGS -m elf_i386 -T ${DOS_PLATFORM_DIR}/com.ld --gc-sections)
execute_process(COMMAND ${DOS_LD} --help OUTPUT_VARIABLE _dos_ld_help ERROR_QUIET)
if(_dos_ld_help MATCHES "--no-warn-rwx-segments")
  # One segment for code and data is what a .COM is.
  list(APPEND DOS_LD_FLAGS --no-warn-rwx-segments)
endif()

# The object of one source, compiled once per directory.
function(dos_object source out_var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
  if(rel MATCHES "^\\.\\./")  # made in a build folder outside the sources
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${source})
  endif()
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/dos_obj/${rel}.o)
  get_property(done DIRECTORY PROPERTY DOS_OBJECTS)
  if(NOT obj IN_LIST done)
    get_filename_component(dir ${obj} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -MD -MF ${obj}.d -c ${source} -o ${obj}
      DEPENDS ${source}
      DEPFILE ${obj}.d
      COMMENT "DOS: compiling ${rel}"
      VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY DOS_OBJECTS ${obj})
  endif()
  set(${out_var} ${obj} PARENT_SCOPE)
endfunction()

function(dos_com target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT" "SOURCES")
  set(objects)
  foreach(src IN LISTS DOS_PLATFORM_SOURCES arg_SOURCES)
    dos_object(${src} obj)
    list(APPEND objects ${obj})
  endforeach()
  get_filename_component(name ${arg_OUTPUT} NAME_WE)
  get_filename_component(dir ${arg_OUTPUT} DIRECTORY)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/dos_obj/${name}.elf)
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${DOS_LD} ${DOS_LD_FLAGS} -Map ${elf}.map -o ${elf} ${objects}
    COMMAND ${DOS_OBJCOPY} -O binary ${elf} ${arg_OUTPUT}
    DEPENDS ${objects} ${DOS_PLATFORM_DIR}/com.ld
    COMMENT "DOS: linking ${name}.COM"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${arg_OUTPUT})
endfunction()
