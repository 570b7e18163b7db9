#!/usr/bin/env bash
# Without a display the program reports one line on standard error and exits 1.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY APPDATA="$work" NO_COLOR=1 "$program" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
lines="$(wc -l <"$work/err")"
[ "$lines" -eq 1 ] || { echo "expected one line on stderr, got $lines:"; cat "$work/err"; exit 1; }
grep -q '^Error running app: ' "$work/err" || { echo "unexpected stderr:"; cat "$work/err"; exit 1; }


# The toolkit's error reaches the log on standard output: coloured unless
# NO_COLOR is set to something.
esc=$'\033['
grep -q "GLFW error" "$work/out" || { echo "the toolkit's error was not logged"; exit 1; }
if grep -qF "$esc" "$work/out"; then echo "NO_COLOR=1 still gave colour codes"; exit 1; fi
env -u DISPLAY -u WAYLAND_DISPLAY -u NO_COLOR APPDATA="$work" "$program" >"$work/out" 2>/dev/null || true
grep -qF "$esc" "$work/out" || { echo "no colour codes without NO_COLOR"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY NO_COLOR= APPDATA="$work" "$program" >"$work/out" 2>/dev/null || true
grep -qF "$esc" "$work/out" || { echo "no colour codes with an empty NO_COLOR"; exit 1; }
echo "ok"
