# The Windows zip: `cpack -G ZIP` in the Windows build folder makes
# printermenu-VERSION-win64.zip with the two programs, README and LICENSE,
# the text files with Windows' line ends.
set(text_dir ${CMAKE_BINARY_DIR}/packaging)
foreach(text README.md LICENSE)
  get_filename_component(stem ${text} NAME_WE)
  file(READ ${PROJECT_SOURCE_DIR}/${text} contents)
  string(REPLACE "\r\n" "\n" contents "${contents}")
  string(REPLACE "\n" "\r\n" contents "${contents}")
  file(WRITE ${text_dir}/${stem}.txt "${contents}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
  install(FILES ${text_dir}/${stem}.txt DESTINATION .)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME printermenu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME printermenu-${PROJECT_VERSION}-win64)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
