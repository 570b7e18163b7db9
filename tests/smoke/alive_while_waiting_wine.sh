#!/usr/bin/env bash
# The Windows program under Wine stays alive while an action waits: it
# starts on the Status tab with a stand-in nvidia-smi.exe on its search path
# that takes five seconds, so the first status refresh stalls the first
# frame. During the stall a WM_NULL sent from another process with
# SMTO_ABORTIFHUNG is answered within a second.
#   alive_while_waiting_wine.sh wine-run.sh korvendale.exe slow_tool.exe hung_probe.exe
set -euo pipefail
runner="$1"
program="$2"
slow_tool="$3"
probe="$4"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
cleanup() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/appdata"
cp "$slow_tool" "$work/bin/nvidia-smi.exe"
started="$work/bin/nvidia-smi.exe.started"
ended="$work/bin/nvidia-smi.exe.ended"
# Wine shows the Unix root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

WINEPATH="$(windows_path "$work/bin")" APPDATA="$(windows_path "$work/appdata")" NO_COLOR=1 \
  "$runner" "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!

for _ in $(seq 600); do
  [ -f "$started" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "program exited early:"; cat "$work/err.log"; exit 1; }
  sleep 0.05
done
[ -f "$started" ] || { echo "the first status refresh did not start the stand-in tool"; exit 1; }
sleep 1.5
"$runner" "$probe" || { echo "the window did not answer during the stall"; exit 1; }
[ ! -f "$ended" ] || { echo "the stall was over before the probe answered"; exit 1; }
echo "the window answered during the stall"
