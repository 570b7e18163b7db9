# Sourced by the scripts that need an X display of their own.
#   start_xvfb FIRST SIZE [XVFB_OPTION...]
# Starts Xvfb on a free display number picked at random from FIRST to
# FIRST + 399 (or the next free one), with one screen of SIZE
# (WIDTHxHEIGHTxDEPTH) and any further options (-extension GLX: a display
# without OpenGL); waits up to five seconds for its socket, exports DISPLAY
# and sets xvfb_pid.
# -noreset: by default the server resets whenever its last client leaves; a
# client connecting during that reset is refused ("Failed to open display"),
# which tests running side by side hit, and the reset drops the resources
# that xrdb set.
start_xvfb() {
  local display=$(($1 + RANDOM % 400))
  while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "$2" -nolisten tcp -noreset "${@:3}" >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
}
