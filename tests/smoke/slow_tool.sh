# Sourced by the window tests: writes a stand-in nvidia-smi into folder $1
# (put it alone on the program's PATH) that notes each start in $1/../calls,
# takes $2 seconds, notes its end in $1/../ends and fails, so that every
# status refresh stalls the frame that runs it for that long.
slow_nvidia_smi() {
  local bin="$1" seconds="$2" work
  work="$(dirname "$bin")"
  mkdir -p "$bin"
  cat >"$bin/nvidia-smi" <<TOOL
#!/bin/sh
echo started >> "$work/calls"
/bin/sleep $seconds
echo ended >> "$work/ends"
exit 9
TOOL
  chmod 755 "$bin/nvidia-smi"
}
