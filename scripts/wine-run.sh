#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly and without Wine's Mono and Gecko
# installers. CMake uses it as the emulator of the Windows build:
#   scripts/wine-run.sh build-win/korvendale.exe
# WINEPREFIX defaults to a prefix of this user's under /tmp; scripts/test.sh
# sets a throw-away one.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-/tmp/korvendale-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
