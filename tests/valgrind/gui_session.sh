#!/usr/bin/env bash
# Runs the real program under valgrind's memcheck on the test display, clicks
# every button of the tab row (found on a screenshot), checks after each click
# that its tab became the selected one, then closes the window as a window
# manager would and fails on any memcheck error or definite leak. Only noise
# of the C library's loader and of Mesa is suppressed (gui_session.supp),
# never our own code.
#   scripts/test-session.sh tests/valgrind/gui_session.sh \
#       build/korvendale build/tests/valgrind/close_window [valgrind.log]
# About two and a half minutes on two busy cores.
set -euo pipefail
program="$1"
close_window="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/setup.sh)"; exit 1; }

work="$(mktemp -d)"
log="${3:-$work/valgrind.log}"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Mesa's llvmpipe draws a frame several times faster under memcheck than
# softpipe (KV_GALLIUM_DRIVER=softpipe runs the same session with no JIT code).
APPDATA="$work" NO_COLOR=1 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER="${KV_GALLIUM_DRIVER:-llvmpipe}" \
  valgrind --tool=memcheck --error-exitcode=99 --child-silent-after-fork=yes \
    --keep-debuginfo=yes --num-callers=40 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions="$here/gui_session.supp" --gen-suppressions=all \
    --log-file="$log" "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!

deadline() { echo $(( $(date +%s) + $1 )); }
alive() { kill -0 "$pid" 2>/dev/null; }

# The window, then a first drawn frame (the tab row has ink in it).
window=""
until_time="$(deadline 180)"
while [ -z "$window" ]; do
  window="$(xdotool search --all --pid "$pid" --name '^Korvendale - AI Gateway$' 2>/dev/null | head -n 1 || true)"
  alive || { echo "program exited early:"; cat "$work/err.log" "$log"; exit 1; }
  [ "$(date +%s)" -lt "$until_time" ] || { echo "no window within 180 s"; exit 1; }
  sleep 0.5
done

# Screenshots are of the whole screen: without a window manager the window
# sits at 0,0, and the root window can be read before ours is mapped.
shoot() { import -window root -crop 1200x40+0+0 "$work/shot.png" 2>/dev/null; }
# One gray value per column of the tab row's text band, averaged over 16 rows.
row_profile() {
  shoot || return 0
  convert "$work/shot.png" -crop 1200x16+0+10 +repage -colorspace gray -scale 1200x1\! \
    -depth 8 txt:- | sed -n 's/^\([0-9]*\),0:.*gray(\([0-9.]*\)).*/\1 \2/p'
}
# The pixel colour at x,y as rrggbb.
pixel() {
  shoot || return 0
  convert "$work/shot.png" -crop "1x1+$1+$2" +repage -depth 8 txt:- |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

# Buttons are the runs of ink in the band, apart by at least 10 blank columns
# (a label's inner gaps are narrower), left of the panel's border at the right
# edge. The background is gray 16.
buttons=""
until_time="$(deadline 180)"
while :; do
  buttons="$(row_profile | awk '
    $1 < 1190 && $2 > 18 { if (start < 0 || $1 - last > 10) { if (start >= 0) print int((start + last) / 2); start = $1 }
              last = $1 }
    BEGIN { start = -1 } END { if (start >= 0) print int((start + last) / 2) }')"
  [ "$(wc -l <<<"$buttons")" -eq 7 ] && break
  alive || { echo "program exited early:"; cat "$work/err.log" "$log"; exit 1; }
  [ "$(date +%s)" -lt "$until_time" ] || { echo "tab row not found; columns: $buttons"; exit 1; }
  sleep 1
done
mapfile -t centres <<<"$buttons"
echo "tab row buttons at x = ${centres[*]}"

# Colours of a tab button at y = 9, inside its frame and above its text: the
# dark style's hovered and held button colours, and the selected tab's fill.
hovered="4296fa"
held="0f87fa"
selected="3c3c50"
# Waits until the pixel at x,9 has the colour; the program may be slow under
# memcheck, so every step waits to be seen on screen before the next.
wait_for() {
  local x="$1" colour="$2" what="$3" until_time
  until_time="$(deadline 60)"
  until [ "$(pixel "$x" 9)" = "$colour" ]; do
    alive || { echo "program exited during the session"; cat "$log"; exit 1; }
    [ "$(date +%s)" -lt "$until_time" ] || { echo "tab at x=$x: not $what within 60 s"; exit 1; }
    sleep 0.3
  done
}
# A click in four steps, so that no event is handled with the pointer
# somewhere else: hover, press, release over the button, then move away.
click_tab() {
  local x="$1"
  xdotool mousemove --window "$window" "$x" 18
  wait_for "$x" "$hovered" "hovered"
  xdotool mousedown 1
  wait_for "$x" "$held" "held"
  xdotool mouseup 1
  wait_for "$x" "$hovered" "released"
  xdotool mousemove --window "$window" 600 700
  wait_for "$x" "$selected" "selected"
}
echo "window up after $SECONDS s"
for i in 1 2 3 4 5 6 0; do
  click_tab "${centres[$i]}"
  echo "tab $((i + 1)) selected after $SECONDS s"
done

"$close_window" "$window"
until_time="$(deadline 120)"
while alive; do
  [ "$(date +%s)" -lt "$until_time" ] || { echo "program did not end after the close request"; exit 1; }
  sleep 0.5
done
status=0
wait "$pid" || status=$?
pid=""

errors="$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:" "$log" | sed 's/^==[0-9]*== //'
if [ "$status" -ne 0 ] || [ "${errors:-1}" -ne 0 ]; then
  echo "memcheck found errors (exit $status); the log follows"
  cat "$log"
  exit 1
fi
echo "memcheck: no errors in a session over all seven tabs"
