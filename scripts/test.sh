#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# the whole test suite inside a private display and D-Bus session with an
# unlocked keyring.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset ci >/dev/null
cmake --build --preset ci
"$root/scripts/test-session.sh" ctest --preset default -j2
