#!/usr/bin/env bash
# Hebrew and Arabic model names in the real window: a stand-in core (the
# simulator) holds models named in both scripts and mixed with Latin and
# digits, the program starts on the Models tab with that core in its
# settings, "🔄 Refresh" of the local models is clicked, and the window is
# saved as a picture for a person to look at (the names read right to left,
# the Arabic letters joined).
#   rtl_names_smoke.sh path/to/korvendale path/to/korvendale-core-sim screenshot.png
# On a display of another scale, KV_SMOKE_SCALE (a whole number) says which.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/find_window.sh"
program="$1"
simulator="$2"
shot="$3"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
pid=""
sim=""
cleanup() {
  for p in $pid $sim; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A free port: the simulator either answers on it or exits.
port=""
for _ in $(seq 20); do
  candidate=$(( 20000 + RANDOM % 30000 ))
  "$simulator" --port "$candidate" >"$work/sim.log" 2>&1 &
  sim=$!
  for _ in $(seq 50); do
    if curl -sf "http://127.0.0.1:$candidate/api/models" >/dev/null 2>&1; then
      port="$candidate"
      break 2
    fi
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
  done
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  sim=""
done
[ -n "$port" ] || { echo "the simulator found no free port"; exit 1; }

names=("מודל-עברי/שלום-7B" "Llama-3 عربي 8B" "نموذج-اللغة-العربية/مرحبا بالعالم"
       "מודל Llama 3 בעברית (בטא)" "مُحَمَّد 🤖 Bot")
for name in "${names[@]}"; do
  curl -sf -X POST -H 'Content-Type: application/json' --data "{\"model_id\": \"$name\"}" \
    "http://127.0.0.1:$port/api/models/download" >/dev/null
done

mkdir -p "$work/korvendale-desktop"
cat >"$work/korvendale-desktop/config.json" <<CONFIG
{"core_url": "http://127.0.0.1:$port", "site_url": "https://korvendale.ai",
 "models_dir": "./models", "hf_token": null, "launch_mode": "local",
 "selected_tab": "Models", "dark_theme": true}
CONFIG
APPDATA="$work" NO_COLOR=1 "$program" >"$work/out.log" 2>"$work/err.log" &
pid=$!
window="$(wait_for_window "$pid" "$work/err.log")"

# "🔄 Refresh" beside the "💾 Local Models" heading, with no search result
# above it.
scale="${KV_SMOKE_SCALE:-1}"
x=$(( 195 * scale ))
y=$(( 101 * scale ))
lists() { grep -c '^GET /api/models -> 200' "$work/sim.log" || true; }
before="$(lists)"
for _ in $(seq 20); do
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
  [ "$(lists)" -gt "$before" ] && break
done
[ "$(lists)" -gt "$before" ] \
  || { echo "no list was asked for: the click at $x,$y missed \"🔄 Refresh\""; exit 1; }

# The frame after the answer asks for the letters' glyphs, the next draws them.
sleep 1
import -window root "$shot"
echo "window $window: ${#names[@]} Hebrew and Arabic model names from the core on port $port; screenshot $shot"
