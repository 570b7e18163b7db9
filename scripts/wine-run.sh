#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly and without Wine's Mono and Gecko
# installers, with the DLLs built for Windows on its search path. CMake uses
# it as the emulator of the Windows build:
#   scripts/wine-run.sh build-win/korvendale.exe
# WINEPREFIX defaults to a prefix of this user's under /tmp;
# scripts/test-windows.sh sets a throw-away one.
#
# Wine runs with the address space laid out without randomisation where the
# system allows it. Debian's 64-bit Wine loader has no preloader: it is a
# fixed-address executable whose heap the kernel starts anywhere in the
# gigabyte above it, and about one start in a thousand puts that heap in the
# range Wine must reserve for the shared user data at 0x7ffe0000; Wine then
# exits with "failed to map the shared user data: c0000018" before the
# program runs (status 1, nothing on the output with its debug output off).
# Without randomisation the heap follows the loader and never meets it. The
# layout applies to every Wine process started from this one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wine_env
if setarch --addr-no-randomize true 2>/dev/null; then
  exec setarch --addr-no-randomize wine "$@"
fi
exec wine "$@"
