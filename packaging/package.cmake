# The Debian package: `cpack -G DEB` in the build folder makes
# printermenu_VERSION_ARCH.deb from what `cmake --install` puts in /usr.

set(PRINTERMENU_MAINTAINER "The printermenu authors <printermenu@example.org>"
    CACHE STRING "The package's maintainer, as Debian writes it: Name <address>")

# The changelog's latest entry names the version being packaged.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^printermenu \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry is not version ${PROJECT_VERSION}")
endif()

# Debian's documents: the copyright file as it is, the changelog compressed.
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME printermenu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PRINTERMENU_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PRINTERMENU_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded only when LPT1 names a CUPS queue.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS libcups2)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "menus that send control commands to two dot-matrix printers
p2200menu and kx1180menu show, full-screen in a terminal, the control
commands of the P2200XE (45 commands) and of the KX-P1180 (42 commands)
dot-matrix printers: form feed, pitches, print quality and typefaces, print
attributes and line spacing. The user tags the commands wanted, and the
exact control bytes of every tagged command are sent, in list order, to the
printer device LPT1, which the environment maps to a printer device such as
/dev/usb/lp0, a file, a CUPS queue, a network printer or a command.
.
The programs run on a small virtual PC that draws a DOS text screen in any
terminal, with keyboard and mouse. The same programs built for real DOS are
in /usr/share/printermenu/dos.")

include(CPack)
