#!/usr/bin/env bash
# Prepares the Windows x86-64 cross build on Debian 12: installs mingw-w64 and
# Wine, builds GLFW, FreeType, FriBidi and GoogleTest for Windows from Debian's
# source packages into .deps/win64, and exposes Debian's header-only libraries there
# (without the host's /usr/include). Safe to run again: it only does what is
# missing. Needs scripts/setup.sh to have run first (deb-src entry, Dear ImGui).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix="$root/.deps/win64"
toolchain="$root/cmake/toolchain-mingw64.cmake"

packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
          nlohmann-json3-dev libexpected-dev libspdlog-dev libfmt-dev libcpp-httplib-dev
          fonts-dejavu-core fonts-symbola
          # a CJK face that the font test puts into Wine's (empty) font folder
          fonts-wqy-microhei
          # korvendale.exe's icon from the SVG, and the checks of its resources
          librsvg2-bin icoutils libxml2-utils
          # the zip package's check
          unzip
          # the installer (cpack -G NSIS runs makensis)
          nsis)
install_missing "${packages[@]}"

# Header-only libraries: one folder of links, so that the cross compiler sees
# these headers and nothing else of the host's include tree.
mkdir -p "$prefix/include" "$prefix/lib/cmake" "$prefix/lib/pkgconfig"
for h in nlohmann tl spdlog fmt; do
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
# nlohmann_json's own package files locate the headers relative to themselves.
ln -sfn /usr/share/cmake/nlohmann_json "$prefix/lib/cmake/nlohmann_json"
# spdlog header-only on header-only fmt (Debian's package files name the
# host's shared libraries, so the target is described here).
mkdir -p "$prefix/lib/cmake/spdlog"
cat >"$prefix/lib/cmake/spdlog/spdlogConfig.cmake" <<'CFG'
if(NOT TARGET spdlog::spdlog)
  add_library(spdlog::spdlog INTERFACE IMPORTED)
  set_target_properties(spdlog::spdlog PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
endif()
CFG

# cpp-httplib (the tests' servers): Debian's binary package splits it into a
# header and a Linux library, so the single header of its source package is
# used, without TLS.
if [ ! -f "$prefix/include/httplib.h" ] || [ -L "$prefix/include/httplib.h" ]; then
  work="$(mktemp -d)"
  (cd "$work" && apt-get source -qq cpp-httplib >/dev/null 2>&1)
  rm -f "$prefix/include/httplib.h"
  cp "$work"/cpp-httplib-*/httplib.h "$prefix/include/httplib.h"
  rm -rf "$work"
fi
cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<PC
Name: cpp-httplib
Description: cpp-httplib single header for Windows, without TLS
Version: 0.11.4
Libs: -lws2_32
Cflags: -I$prefix/include
PC

# build_source PACKAGE STAMP [cmake options...]: fetches Debian's source
# package, builds it with the cross toolchain and installs it into the prefix.
build_source() {
  local package="$1" stamp="$2"
  shift 2
  [ -e "$prefix/$stamp" ] && return 0
  echo "setup-windows: building $package for Windows"
  local work
  work="$(mktemp -d)"
  (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1)
  local src
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  nice -n 10 cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/configure.log" \
    || { cat "$work/configure.log"; exit 1; }
  nice -n 10 cmake --build "$work/build" -j"$jobs" >"$work/build.log" || { tail -50 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
}

build_source glfw3 lib/libglfw3.a \
  -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
build_source freetype lib/libfreetype.a \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_source googletest lib/libgtest.a -DBUILD_GMOCK=ON

# FriBidi (LGPL-2.1+) is built as a DLL, libfribidi-0.dll beside
# korvendale.exe, so that a user can put a FriBidi of their own in its place;
# everything else is linked into the program. Its source package builds with
# autotools; only the library is built and installed (stripped).
fribidi_dll=bin/libfribidi-0.dll
if [ ! -e "$prefix/$fribidi_dll" ]; then
  echo "setup-windows: building fribidi for Windows"
  work="$(mktemp -d)"
  (cd "$work" && apt-get source -qq fribidi >/dev/null 2>&1)
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  mkdir "$work/build"
  (cd "$work/build" \
    && nice -n 10 "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
         --enable-shared --disable-static CC=x86_64-w64-mingw32-gcc-posix \
         LDFLAGS=-static-libgcc >"$work/configure.log" 2>&1 \
    && nice -n 10 make -C lib -j"$jobs" >"$work/build.log" 2>&1 \
    && make -C lib install-strip >/dev/null \
    && make install-pkgconfigDATA >/dev/null) \
    || { tail -50 "$work"/*.log; exit 1; }
  rm -rf "$work"
fi
