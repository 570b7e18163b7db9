# Sourced by the window tests: waits up to ten seconds for the window of the
# program with process id $1 and prints its id. Its own window, found by
# process id: another test may show one of the same title meanwhile. Fails
# when the program exits first (showing its standard error, file $2) or no
# window appears. Only a shown window counts: the program sizes its window to
# the screen before it shows it.
wait_for_window() {
  local pid="$1" err_log="$2" window=""
  for _ in $(seq 100); do
    window="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Korvendale - AI Gateway$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "program exited early:" >&2; cat "$err_log" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled 'Korvendale - AI Gateway' appeared" >&2
  return 1
}
