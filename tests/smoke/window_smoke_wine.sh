#!/usr/bin/env bash
# The Windows program under Wine on the test display: finds its window by
# title, checks its inner size (1200 x 800) and its icon, and saves a
# screenshot.
#   window_smoke_wine.sh path/to/wine-run.sh path/to/korvendale.exe screenshot.png
set -euo pipefail
runner="$1"
program="$2"
shot="$3"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
cleanup() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
NO_COLOR=1 "$runner" "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!

window=""
for _ in $(seq 300); do
  window="$(xdotool search --name '^Korvendale - AI Gateway$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "program exited early:"; cat "$work/err.log"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled 'Korvendale - AI Gateway' appeared"; exit 1; }

# Wine maps the window first and sizes it after: wait for the size to settle.
geometry=""
for _ in $(seq 100); do
  geometry="$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
  [ "$geometry" = "1200x800" ] && break
  sleep 0.1
done
[ "$geometry" = "1200x800" ] || { echo "window is $geometry, expected 1200x800"; exit 1; }

# The window's icon is the program's own (GLFW_ICON): Wine hands it to X as
# _NET_WM_ICON, a moment after the window shows, and its pixels are mostly
# the badge's background, #1f2b44 opaque.
badge=$(( 0xff1f2b44 ))
pixels=0
for _ in $(seq 100); do
  pixels="$(xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON | tr ',' '\n' | grep -cx " *$badge" || true)"
  [ "$pixels" -gt 100 ] && break
  sleep 0.1
done
[ "$pixels" -gt 100 ] || { echo "the window's icon is not the program's ($pixels badge pixels)"; exit 1; }

# A few frames for the first status refresh, then the picture.
sleep 1
import -window root "$shot"
echo "window $window: $geometry under Wine, icon with $pixels badge pixels; screenshot $shot"
