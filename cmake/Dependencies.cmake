# Every library the build looks for, found once here and used by target name
# below. Dear ImGui and its window backends are in Imgui.cmake, the test
# framework and the TLS library of the test servers in tests/.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(spdlog REQUIRED)
# Loopback HTTP servers: the core simulator and the tests.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(NOT WIN32)
  pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  find_package(CURL REQUIRED)
  # Desktop notifications on the session D-Bus; the tests also lock the
  # session's keyring and stand in for the notification service through it.
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
endif()
# FriBidi: the visual order of right-to-left text and Arabic joined forms.
# Linux takes Debian's shared library; Windows the DLL that
# scripts/setup-windows.sh builds (LGPL: the program links it dynamically, and
# the DLL is installed beside the program).
if(WIN32)
  find_path(KV_FRIBIDI_INCLUDE_DIR fribidi.h PATH_SUFFIXES fribidi REQUIRED)
  find_library(KV_FRIBIDI_IMPLIB NAMES libfribidi.dll.a REQUIRED)
  find_file(KV_FRIBIDI_DLL libfribidi-0.dll PATH_SUFFIXES bin REQUIRED)
  add_library(kv_fribidi SHARED IMPORTED)
  set_target_properties(kv_fribidi PROPERTIES
    IMPORTED_IMPLIB "${KV_FRIBIDI_IMPLIB}"
    IMPORTED_LOCATION "${KV_FRIBIDI_DLL}"
    INTERFACE_INCLUDE_DIRECTORIES "${KV_FRIBIDI_INCLUDE_DIR}")
  set(KV_FRIBIDI kv_fribidi)
else()
  pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi>=1.0)
  set(KV_FRIBIDI PkgConfig::FRIBIDI)
endif()
