# cmake --install: the program, and on Linux its desktop entry and icon, in
# the usual places under CMAKE_INSTALL_PREFIX; with the licences of the fonts
# that are built into the program.
include(GNUInstallDirs)

install(TARGETS korvendale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(package IN ITEMS fonts-dejavu-core fonts-symbola)
  set(notice "/usr/share/doc/${package}/copyright")
  if(EXISTS "${notice}")
    install(FILES "${notice}" DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts
            RENAME "${package}.copyright")
  else()
    message(WARNING "${notice} not found: the font licence will not be installed")
  endif()
endforeach()

if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/korvendale.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/korvendale.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
