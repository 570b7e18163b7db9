# cmake --install: the program with the licences of the outside code built
# into it, and on Linux its desktop entry and icon, in the usual places under
# CMAKE_INSTALL_PREFIX. On Windows everything lands in one folder:
# korvendale.exe, libfribidi-0.dll and licences/.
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
  # FriBidi (LGPL-2.1+) is the one library that is not linked in: its DLL
  # lies beside korvendale.exe, so that a user can put another build of it
  # there, with its licence and where its source comes from.
  install(FILES "${KV_FRIBIDI_DLL}" DESTINATION .)
  kv_install_licence(libfribidi0 /usr/share/doc/libfribidi0/copyright)
  kv_install_licence(LGPL-2.1 /usr/share/common-licenses/LGPL-2.1)
  file(STRINGS "${KV_FRIBIDI_INCLUDE_DIR}/fribidi-config.h" KV_FRIBIDI_VERSION_LINE
       REGEX "define FRIBIDI_VERSION \"")
  string(REGEX MATCH "[0-9.]+" KV_FRIBIDI_VERSION "${KV_FRIBIDI_VERSION_LINE}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/libfribidi-0.txt CONTENT [[
libfribidi-0.dll, beside korvendale.exe, is GNU FriBidi @KV_FRIBIDI_VERSION@, under
the GNU Lesser General Public License, version 2.1 or later (LGPL-2.1.txt;
copyright holders in libfribidi0.txt). It is built unmodified from Debian's
source package fribidi @KV_FRIBIDI_VERSION@ ("apt-get source fribidi" on Debian 12)
by scripts/setup-windows.sh of Korvendale's sources. korvendale.exe loads it
when it starts: another build of FriBidi 1.0 put in its place is used instead.
]] @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/libfribidi-0.txt DESTINATION ${KV_LICENCE_DIR})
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
