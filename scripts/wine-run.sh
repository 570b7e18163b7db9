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
# The DLLs built for Windows (FriBidi), found on the search path by programs
# run from the build folder; the zip puts them beside korvendale.exe.
dlls="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.deps/win64/bin" 2>/dev/null && pwd -P || true)"
if [ -n "$dlls" ]; then
  export WINEPATH="Z:${dlls//\//\\}${WINEPATH:+;$WINEPATH}"
fi
exec wine "$@"
