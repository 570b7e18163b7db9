#!/usr/bin/env bash
# korvendale.exe under Wine on a display without OpenGL (Xvfb without GLX),
# as on a machine whose driver has no OpenGL 3: the window cannot be made.
#   1. Started from a terminal (no console of its own under Wine): one line
#      "Error running app: ..." on standard error, exit status 1, no message box.
#   2. Started with a console of its own, as a double-click starts it
#      (start /wait gives it a new console): the same text in a message box
#      titled "Korvendale - AI Gateway", read from Wine's trace of the box;
#      the program exits with status 1 once the box is closed.
#   3. Started from a command prompt (cmd /c in a console it shares): no
#      message box, the program ends by itself.
# The message box is saved as a screenshot for a person to look at.
#   failed_start_wine.sh path/to/wine-run.sh path/to/korvendale.exe screenshot.png
set -euo pipefail
runner="$1"
program="$2"
shot="$3"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
work="$(mktemp -d)"
cleanup() {
  [ -z "${run_pid:-}" ] || kill "$run_pid" 2>/dev/null || true
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
start_xvfb 500 1280x800x24 -extension GLX
title='^Korvendale - AI Gateway$'
prefix='Error running app: cannot create the window or its OpenGL context: '

# 1. From a terminal.
status=0
APPDATA='C:\' NO_COLOR=1 timeout 120 "$runner" "$program" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { cat "$work/err"; fail "from a terminal: exit status $status, expected 1"; }
grep -v ':fixme:\|:err:' "$work/err" >"$work/line" || true
[ "$(wc -l <"$work/line")" -eq 1 ] || { cat "$work/err"; fail "from a terminal: not one line on stderr"; }
grep -q "^$prefix" "$work/line" || { cat "$work/err"; fail "from a terminal: unexpected stderr"; }
line="$(tr -d '\r' <"$work/line")"
echo "from a terminal: $line"

# start and cmd take the program by its Windows path.
windows_program="$("$runner" winepath -w "$program" 2>/dev/null | tr -d '\r')"

# 2. With a console of its own: the box, with the same text.
WINEDEBUG=trace+msgbox timeout 120 "$runner" start /wait "$windows_program" >/dev/null 2>"$work/trace" &
run_pid=$!
box=""
for _ in $(seq 600); do
  box="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)"
  [ -n "$box" ] && break
  kill -0 "$run_pid" 2>/dev/null || { cat "$work/trace"; fail "own console: exited without a message box"; }
  sleep 0.1
done
[ -n "$box" ] || fail "own console: no message box titled 'Korvendale - AI Gateway'"
sleep 0.5
import -window root "$shot"
# Enter presses the box's OK button; Wine may map the box anew meanwhile, so
# press until the program is gone.
for _ in $(seq 100); do
  kill -0 "$run_pid" 2>/dev/null || break
  box="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)"
  [ -z "$box" ] || xdotool key --window "$box" Return 2>/dev/null || true
  sleep 0.3
done
status=0
wait "$run_pid" || status=$?
run_pid=""
[ "$status" -eq 1 ] || fail "own console: exit status $status after the box, expected 1"
shown="$(grep -a -o 'MSGBOX_OnInit L".*"' "$work/trace" | tr -d '\r' || true)"
[ "$shown" = "MSGBOX_OnInit L\"$line\"" ] || fail "own console: the box shows $shown, expected \"$line\""
echo "own console: a message box with the same text, exit status $status"

# 3. From a command prompt: no box.
status=0
WINEDEBUG=trace+msgbox timeout 120 "$runner" start /wait cmd /c "$windows_program" >/dev/null 2>"$work/trace" \
  || status=$?
if grep -aq 'MSGBOX_OnInit' "$work/trace"; then fail "from a command prompt: a message box was shown"; fi
[ "$status" -eq 1 ] || fail "from a command prompt: exit status $status, expected 1"
echo "from a command prompt: no message box, exit status $status"
