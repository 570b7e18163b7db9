#!/usr/bin/env bash
# Installs everything the program and its tests need on Debian 12 and fetches
# the Dear ImGui sources into .deps/imgui. Safe to run again: it only does what
# is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

packages=(
  # build
  build-essential cmake ninja-build pkg-config dpkg-dev clang-format clang-tidy
  # the window's icon, made from the SVG at build time
  librsvg2-bin imagemagick
  # libraries
  libglfw3-dev libgl-dev libfreetype-dev libcurl4-openssl-dev nlohmann-json3-dev
  libspdlog-dev libsecret-1-dev libexpected-dev libfontconfig-dev libfribidi-dev
  # fonts drawn by the window; the machine's fonts for other scripts (the
  # smallest that has Chinese, Japanese and Korean: 5 MB)
  fonts-dejavu-core fonts-symbola fonts-noto-color-emoji fonts-wqy-microhei
  # tests: servers, TLS, display, credential store
  libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev openssl
  # the visual order of right-to-left text as FriBidi's own tool gives it
  libfribidi-bin
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick libgl1-mesa-dri desktop-file-utils
  # Debian's checks of the .deb
  lintian
  # the desktop entry launched as a desktop does it (gio launch)
  libglib2.0-bin
  dbus gnome-keyring libsecret-tools
  # proof under bad input: libFuzzer with clang, memcheck of a GUI session
  clang libclang-rt-14-dev valgrind libx11-dev
  # benchmarks: the OpenGL renderer's name in bench/peer_bench.sh
  mesa-utils
)

src_list=/etc/apt/sources.list.d/korvendale-src.sources
if [ ! -f "$src_list" ]; then
  # apt-get source needs a deb-src entry; keep it in a file of its own.
  as_root tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  as_root apt-get update -qq
fi
install_missing "${packages[@]}"

imgui_dir="$root/.deps/imgui"
if [ ! -f "$imgui_dir/imgui.cpp" ]; then
  work="$(mktemp -d)"
  (cd "$work" && apt-get source -qq imgui=1.86+ds-1 >/dev/null 2>&1 || (cd "$work" && apt-get source -qq imgui))
  mkdir -p "$root/.deps"
  rm -rf "$imgui_dir"
  mv "$work"/imgui-*/ "$imgui_dir"
  rm -rf "$work"
fi
