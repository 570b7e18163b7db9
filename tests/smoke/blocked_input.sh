#!/usr/bin/env bash
# Clicks made while the window is blocked are dropped, not replayed: the real
# program starts on the Status tab with a stand-in nvidia-smi that takes two
# seconds; during that first refresh the "🤖 Models" tab button is clicked.
# Afterwards the pointer keeps moving, and the Status tab's automatic refresh
# must run again, which it would not on the Models tab. Then the same click
# made while the window is free switches tabs, and the refreshes stop.
#   blocked_input.sh path/to/korvendale
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/find_window.sh"
. "$(dirname "${BASH_SOURCE[0]}")/slow_tool.sh"
program="$1"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
slow_nvidia_smi "$work/bin" 2

calls() { [ -f "$work/calls" ] && wc -l <"$work/calls" || echo 0; }
ends() { [ -f "$work/ends" ] && wc -l <"$work/ends" || echo 0; }

APPDATA="$work" NO_COLOR=1 PATH="$work/bin" "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!

window="$(wait_for_window "$pid" "$work/err.log")"

# The first frame's refresh is running once the tool has noted its start.
for _ in $(seq 100); do
  [ "$(calls)" -ge 1 ] && break
  sleep 0.05
done
[ "$(calls)" -eq 1 ] || { echo "the first refresh did not start"; exit 1; }
# Two clicks on "🤖 Models", the second tab button, while the window is blocked.
xdotool mousemove --window "$window" 120 20 click 1 sleep 0.1 click 1

# Keep the pointer moving over the tab row (no click) until the next
# automatic refresh, due six seconds after the first one started.
for _ in $(seq 60); do
  [ "$(calls)" -ge 2 ] && break
  xdotool mousemove --window "$window" 120 20 mousemove --window "$window" 121 21
  sleep 0.25
done
[ "$(calls)" -ge 2 ] || { echo "no second refresh: the clicks made during the first one switched tabs"; exit 1; }

# Once the second refresh is over (the next is due six seconds after it
# started), a click on "🤖 Models" counts.
for _ in $(seq 100); do
  [ "$(ends)" -ge 2 ] && break
  sleep 0.05
done
sleep 0.2  # the frame goes on to draw once the tool has ended
xdotool mousemove --window "$window" 120 20 click 1
for _ in $(seq 32); do
  xdotool mousemove --window "$window" 120 20 mousemove --window "$window" 121 21
  sleep 0.25
done
[ "$(calls)" -eq 2 ] || { echo "a click on a free window did not switch tabs: $(calls) refreshes"; exit 1; }
echo "clicks during the refresh were dropped, a click after it counted"
