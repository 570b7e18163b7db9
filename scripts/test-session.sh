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

# A display of our own for the window tests. -noreset: by default the server
# resets whenever its last client leaves, and a client connecting during that
# reset is refused ("Failed to open display"); with tests running side by
# side, one test's xdotool leaving while another's program starts hits that.
display=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

"$@"
