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
