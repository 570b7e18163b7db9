#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, checks
# the sources' layout and lint (scripts/lint.sh) and runs the whole test suite
# inside a private display and D-Bus session with an unlocked keyring; then
# builds and runs the whole suite again under AddressSanitizer and UBSan
# (build-asan), and fuzzes every reader of outside input for a short while
# (scripts/fuzz.sh --short, build-fuzz).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset ci >/dev/null
cmake --build --preset ci
"$root/scripts/lint.sh"
"$root/scripts/test-session.sh" ctest --preset ci -j2

cmake --preset asan >/dev/null
cmake --build --preset asan
"$root/scripts/test-session.sh" ctest --preset asan -j2

"$root/scripts/fuzz.sh" --short

"$root/scripts/test-windows.sh"
