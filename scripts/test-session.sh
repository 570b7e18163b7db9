#!/usr/bin/env bash
# Runs a command inside the services the tests need: a private X display
# (Xvfb) and a private D-Bus session with an unlocked keyring.
#   scripts/test-session.sh ctest --test-dir build
set -euo pipefail

if [ -z "${KV_IN_TEST_SESSION:-}" ]; then
  export KV_IN_TEST_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime" HOME="${KV_TEST_HOME:-$runtime/home}"
mkdir -p "$HOME"
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${keyring_pid:-}" ] && kill "$keyring_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# A throw-away keyring, unlocked with a throw-away password (which the
# locked-keyring tests use to unlock it again).
export KV_TEST_KEYRING_PASSWORD='kv-test-password'
eval "$(printf '%s' "$KV_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets)"
keyring_pid="${GNOME_KEYRING_PID:-}"
export GNOME_KEYRING_CONTROL

# A display of our own for the window tests.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb 90 1600x1000x24

"$@"
