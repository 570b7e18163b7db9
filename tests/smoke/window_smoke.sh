#!/usr/bin/env bash
# Starts the real program on the test display, finds its window by title and
# checks the window's size, class, minimum size and icon; then stops it.
#   window_smoke.sh path/to/korvendale [screenshot.png]
# The sizes expected are those of a display at scale 1; window_scale_smoke.sh
# runs this on a display of another scale with the sizes for it in
# KV_SMOKE_SIZE (WIDTHxHEIGHT) and KV_SMOKE_MIN_SIZE.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/find_window.sh"
program="$1"
shot="${2:-}"
size="${KV_SMOKE_SIZE:-1200x800}"
min_size="${KV_SMOKE_MIN_SIZE:-800x600}"
min_hint="program specified minimum size: ${min_size%x*} by ${min_size#*x}"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
APPDATA="$work" NO_COLOR=1 "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!

window="$(wait_for_window "$pid" "$work/err.log")"

geometry="$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
[ "$geometry" = "$size" ] || { echo "window is $geometry, expected $size"; exit 1; }

wm_class="$(xprop -id "$window" WM_CLASS)"
case "$wm_class" in
  *'"Korvendale"'*) ;;
  *) echo "unexpected window class: $wm_class"; exit 1 ;;
esac

# The limits are set just after the window is created: a slow start (as under
# the sanitizers) may show the window a moment before them.
for _ in $(seq 50); do
  hints="$(xprop -id "$window" WM_NORMAL_HINTS)"
  grep -q "$min_hint" <<<"$hints" && break
  sleep 0.1
done
# (grep reads a here-string: with pipefail, `echo | grep -q` fails when grep
# has its match and exits before echo has written the last line.)
grep -q "$min_hint" <<<"$hints" || { echo "minimum size is not $min_size:"; echo "$hints"; exit 1; }

# The window carries the program's icon itself (_NET_WM_ICON): one image per
# size, mostly the badge's background, #1f2b44 opaque.
icon="$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON)"
icon_sizes="$(echo "${icon#*=}" | tr -d ' ' | tr ',' '\n' | awk '
  NF == 0 { next }
  left == 0 { if (width == "") { width = $1; next } sizes = sizes " " width "x" $1; left = width * $1; width = ""; next }
  { left--; if ($1 == 4280232772) badge++ }
  END { print substr(sizes, 2) " badge=" badge+0 }')"
case "$icon_sizes" in
  "16x16 24x24 32x32 48x48 64x64 128x128 badge="*) ;;
  *) echo "the window's icon is not the program's: $icon_sizes"; exit 1 ;;
esac
badge_pixels="${icon_sizes##*badge=}"
[ "$badge_pixels" -gt 5000 ] || { echo "the window's icon has $badge_pixels badge pixels"; exit 1; }

if [ -n "$shot" ]; then
  sleep 0.5
  import -window root "$shot"
fi

[ ! -e "$work/korvendale-desktop/config.json" ] || { echo "start-up wrote a configuration file"; exit 1; }
[ ! -e imgui.ini ] && [ ! -e "$work/imgui.ini" ] || { echo "imgui.ini was written"; exit 1; }
echo "window $window: $geometry, $wm_class, icon ${icon_sizes% badge=*}"
