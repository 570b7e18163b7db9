#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly and without Wine's Mono and Gecko
# installers, with the DLLs built for Windows on its search path. CMake uses
# it as the emulator of the Windows build:
#   scripts/wine-run.sh build-win/korvendale.exe
# WINEPREFIX defaults to a prefix of this user's under /tmp;
# scripts/test-windows.sh sets a throw-away one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wine_env
exec wine "$@"
