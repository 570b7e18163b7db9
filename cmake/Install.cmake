# cmake --install: the program with the licences of the outside code built
# into it, and on Linux its desktop entry and icon, in the usual places under
# CMAKE_INSTALL_PREFIX. On Windows everything lands in one folder:
# korvendale.exe and licences/.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS korvendale RUNTIME DESTINATION .)
  set(KV_LICENCE_DIR licences)
else()
  install(TARGETS korvendale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(KV_LICENCE_DIR ${CMAKE_INSTALL_DOCDIR}/licences)
endif()

# kv_install_licence(NAME FILE): the licence of one piece of outside code as
# licences/NAME.txt (Windows) or .../licences/NAME.copyright (Debian's name).
function(kv_install_licence name file)
  if(NOT EXISTS "${file}")
    message(WARNING "${file} not found: the licence of ${name} will not be installed")
    return()
  endif()
  if(WIN32)
    set(suffix .txt)
  else()
    set(suffix .copyright)
  endif()
  install(FILES "${file}" DESTINATION ${KV_LICENCE_DIR} RENAME "${name}${suffix}")
endfunction()

# Built into the program on both systems: the two fonts, Dear ImGui, and the
# header-only JSON library.
foreach(package IN ITEMS fonts-dejavu-core fonts-symbola nlohmann-json3-dev)
  kv_install_licence(${package} /usr/share/doc/${package}/copyright)
endforeach()
kv_install_licence(dear-imgui ${KV_IMGUI_DIR}/LICENSE.txt)

# Windows links statically what Linux takes from shared libraries: GLFW,
# FreeType, spdlog and fmt (built from the same Debian sources), and the
# mingw-w64 runtime with its threads library and GCC's runtime.
if(WIN32)
  foreach(package IN ITEMS libglfw3 libfreetype6 libspdlog-dev libfmt-dev mingw-w64-common
                           gcc-mingw-w64-base)
    kv_install_licence(${package} /usr/share/doc/${package}/copyright)
  endforeach()
else()
  # Debian's copyright file of the package: the program's own, and where the
  # licences of what is built into it lie.
  configure_file(${PROJECT_SOURCE_DIR}/assets/debian/copyright.in ${PROJECT_BINARY_DIR}/copyright
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The manual page, compressed as Debian's policy asks (gzip -9n: no name or
  # time stamp, so the file is the same at every build).
  find_program(KV_GZIP gzip REQUIRED)
  configure_file(${PROJECT_SOURCE_DIR}/assets/linux/korvendale.1 ${PROJECT_BINARY_DIR}/korvendale.1
                 @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/korvendale.1.gz
    COMMAND ${KV_GZIP} -9nf ${PROJECT_BINARY_DIR}/korvendale.1 -k
    DEPENDS ${PROJECT_BINARY_DIR}/korvendale.1
    VERBATIM)
  add_custom_target(kv_manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/korvendale.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/korvendale.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/korvendale.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/korvendale.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
