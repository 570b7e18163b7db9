#!/usr/bin/env bash
# The window stays alive while an action waits: the real program starts on
# the Status tab with a stand-in nvidia-smi that takes five seconds, so each
# status refresh stalls the frame that runs it. During a stall the window
# answers the window manager's ping within a second and shows the busy
# pointer, and the usual pointer after; a request to close it during a
# stall ends the program once the stall is over, not before.
#   alive_while_waiting.sh korvendale ping_window pointer_shape close_window
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/find_window.sh"
. "$(dirname "${BASH_SOURCE[0]}")/slow_tool.sh"
program="$1"
ping_window="$2"
pointer_shape="$3"
close_window="$4"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
slow_nvidia_smi "$work/bin" 5

count() { [ -f "$work/$1" ] && wc -l <"$work/$1" || echo 0; }
wait_for() {  # wait_for FILE N SECONDS
  for _ in $(seq $(($3 * 20))); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.05
  done
  echo "$1 did not reach $2 in $3 s"
  exit 1
}

# In a sanitizer build the leak check at exit reports blocks that the
# system's window libraries keep (the same with or without a wait; memcheck's
# session in tests/valgrind looks at leaks); the exit status is what counts
# here.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" APPDATA="$work" NO_COLOR=1 PATH="$work/bin" \
  "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!
window="$(wait_for_window "$pid" "$work/err.log")"

# The first frame's refresh stalls; well into it, the window answers.
wait_for calls 1 10
xdotool mousemove --window "$window" 600 400
sleep 1
"$ping_window" "$window" 1000 || { echo "no answer to the ping during the stall"; exit 1; }
busy="$("$pointer_shape")"
[ "$(count ends)" -eq 0 ] || { echo "the stall was over before the checks"; exit 1; }

wait_for ends 1 10
sleep 0.3
usual="$("$pointer_shape")"
[ "$busy" != "$usual" ] || { echo "the pointer was the same during the stall and after: $busy"; exit 1; }

# The next automatic refresh comes with the frames of the moving pointer.
for _ in $(seq 80); do
  [ "$(count calls)" -ge 2 ] && break
  xdotool mousemove --window "$window" 600 400 mousemove --window "$window" 601 401
  sleep 0.25
done
[ "$(count calls)" -ge 2 ] || { echo "no second refresh"; exit 1; }
sleep 0.5
"$close_window" "$window"
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "the program ended during the stall"; exit 1; }
[ "$(count ends)" -eq 1 ] || { echo "the second stall was over before the close was checked"; exit 1; }

status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/err.log"; exit 1; }
[ "$(count ends)" -eq 2 ] || { echo "the program ended before the stall was over"; exit 1; }
echo "ping answered during the stall, busy pointer ($busy, then $usual), closed after the stall"
