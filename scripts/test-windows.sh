#!/usr/bin/env bash
# The Windows half of the test command: prepares the cross build
# (scripts/setup-windows.sh), builds korvendale.exe and the tests with
# warnings as errors (build-win), runs clang-tidy over the Windows-only files
# (scripts/lint.sh --windows) and the tests under Wine in a throw-away prefix,
# inside a private display and D-Bus session.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "${1:-}" != "--in-session" ]; then
  "$root/scripts/setup-windows.sh"
  cd "$root"
  cmake --preset windows >/dev/null
  nice -n 10 cmake --build --preset windows -j "$jobs"
  "$root/scripts/lint.sh" --windows
  exec "$root/scripts/test-session.sh" "$root/scripts/test-windows.sh" --in-session
fi

# Inside the session: a new prefix, and one Wine server for the whole run
# (started here, so that Wine's desktop is the session's display).
cd "$root"
prefix_parent="$(mktemp -d)"
wine_env "$prefix_parent/wine"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix_parent"
}
trap cleanup EXIT
wineserver -p >/dev/null 2>&1 &
"$root/scripts/wine-run.sh" wineboot.exe -i >/dev/null 2>&1
ctest --preset windows -j "$jobs"
