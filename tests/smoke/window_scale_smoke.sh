#!/usr/bin/env bash
# The real program on a display at scale 2 (Xft.dpi 192, as a desktop set to
# 200 % publishes it): the window opens at 1200 x 800 points, 2400 x 1600
# pixels, and cannot be made smaller than 800 x 600 points, 1600 x 1200 pixels.
# The test session's display is too small for that window, so this starts an
# X display of its own. On a screen smaller than that (KV_SMOKE_SCREEN,
# WIDTHxHEIGHTxDEPTH) the window and its minimum size are cut to the screen:
# the sizes expected are then given in KV_SMOKE_SIZE and KV_SMOKE_MIN_SIZE.
#   window_scale_smoke.sh path/to/window_smoke.sh path/to/korvendale [screenshot.png]
set -euo pipefail
smoke="$1"
program="$2"
shot="${3:-}"

source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 500 "${KV_SMOKE_SCREEN:-2600x1700x24}"
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT

# GLFW reads the scale from the resources on the root window when it starts.
# (The server keeps them after xrdb, its only client, disconnects: see
# start_xvfb.)
echo "Xft.dpi: 192" | xrdb -merge
KV_SMOKE_SIZE="${KV_SMOKE_SIZE:-2400x1600}" KV_SMOKE_MIN_SIZE="${KV_SMOKE_MIN_SIZE:-1600x1200}" \
  "$smoke" "$program" $shot
