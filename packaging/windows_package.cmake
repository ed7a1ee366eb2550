# The Windows zip: `cpack -G ZIP` in the Windows build folder makes
# printermenu-VERSION-win64.zip with the programs (the printers' and
# printermenu), README.txt (the Windows README, packaging/README-windows.txt),
# LICENSE.txt and the example catalogues, the text files with Windows' line
# ends.
set(text_dir ${CMAKE_BINARY_DIR}/packaging)
foreach(text packaging/README-windows.txt:README LICENSE:LICENSE)
  string(REPLACE ":" ";" text "${text}")
  list(GET text 0 source)
  list(GET text 1 stem)
  file(READ ${PROJECT_SOURCE_DIR}/${source} contents)
  string(REPLACE "\r\n" "\n" contents "${contents}")
  string(REPLACE "\n" "\r\n" contents "${contents}")
  file(WRITE ${text_dir}/${stem}.txt "${contents}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  install(FILES ${text_dir}/${stem}.txt DESTINATION .)
endforeach()
# The example catalogues for printermenu.exe, as Windows text too.
file(GLOB examples ${PROJECT_SOURCE_DIR}/catalogues/files/*.txt)
foreach(example IN LISTS examples)
  get_filename_component(name ${example} NAME)
  file(READ ${example} contents)
  string(REPLACE "\r\n" "\n" contents "${contents}")
  string(REPLACE "\n" "\r\n" contents "${contents}")
  file(WRITE ${text_dir}/catalogues/${name} "${contents}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${example})
  install(FILES ${text_dir}/catalogues/${name} DESTINATION catalogues)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME printermenu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME printermenu-${PROJECT_VERSION}-win64)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
