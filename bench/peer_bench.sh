#!/usr/bin/env bash
# Korvendale side by side with Dear ImGui's own example_glfw_opengl3 (the
# peer), both under one private Xvfb with Mesa's software OpenGL. Run by hand:
#
#   bench/peer_bench.sh            # 5 runs of each, 10 idle seconds per run
#   KV_BENCH_RUNS=3 KV_BENCH_IDLE_SECONDS=10 bench/peer_bench.sh
#   KV_BENCH_BASELINE=/path/to/older/korvendale bench/peer_bench.sh
#   KV_BENCH_START_ONLY=1 KV_BENCH_RUNS=30 bench/peer_bench.sh   # the start alone
#
# KV_BENCH_BASELINE adds a third program, an earlier build of this one, to the
# same runs, for before-and-after figures of a change.
#
# It builds the program in release mode (build-bench, or KV_BENCH_BUILD), the
# peer from the Dear ImGui sources in .deps/imgui with the same compiler and
# release flags and the same GLFW and OpenGL 3 backends, and a frame probe
# preloaded into both. Runs alternate between the two programs; each run
# measures, in one process:
#   start      monotonic time from exec to the return of the first
#              glfwSwapBuffers call (the first presented frame), and the CPU
#              time of the process (every thread) by then, which other
#              programs running on the machine disturb less; and both to the
#              third frame, by which every program has drawn its content
#              (Dear ImGui hides a new window in its first frame)
#   memory     VmRSS and VmHWM about a second after the third frame
#   idle       utime+stime over KV_BENCH_IDLE_SECONDS without input, and the
#              frames drawn meanwhile
#   pointer    utime+stime per frame while xdotool moves the pointer over the
#              window (about 300 moves, 10 ms apart)
# (KV_BENCH_START_ONLY=1 measures the start and the memory alone, a few
# seconds a run, for the many runs that steady medians of the start need)
# then the status refresh benchmark (bench_refresh_status) gives the cost of
# one status refresh with no GPU tools on the search path.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KV_BENCH_BUILD:-$root/build-bench}"
runs="${KV_BENCH_RUNS:-5}"
baseline="${KV_BENCH_BASELINE:-}"
idle_seconds="${KV_BENCH_IDLE_SECONDS:-10}"
start_only="${KV_BENCH_START_ONLY:-}"
imgui="$root/.deps/imgui"
peer_dir="$build/peer"

if [ -z "${KV_BENCH_IN_SESSION:-}" ]; then
  # ---- Build: the program, the status benchmark, the peer and the probe ----
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF \
      -DKV_BUILD_BENCH=ON >/dev/null
  fi
  build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
  if [ "$build_type" != "Release" ]; then
    echo "$build is a $build_type build; the comparison needs Release" >&2
    exit 1
  fi
  ninja -C "$build" -j2 korvendale bench_refresh_status >/dev/null

  cxx="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
  cc="$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
  release_flags="$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$build/CMakeCache.txt")"
  mkdir -p "$peer_dir/obj"

  # The peer: the example's main.cpp, the library with its demo window and
  # the two backends, compiled as the program compiles Dear ImGui (C++20,
  # release flags), linked to the same system GLFW and libGL.
  sources=(
    "$imgui/examples/example_glfw_opengl3/main.cpp"
    "$imgui/imgui.cpp" "$imgui/imgui_demo.cpp" "$imgui/imgui_draw.cpp"
    "$imgui/imgui_tables.cpp" "$imgui/imgui_widgets.cpp"
    "$imgui/backends/imgui_impl_glfw.cpp" "$imgui/backends/imgui_impl_opengl3.cpp"
  )
  objects=()
  for source in "${sources[@]}"; do
    object="$peer_dir/obj/$(basename "$source" .cpp).o"
    objects+=("$object")
    if [ ! "$object" -nt "$source" ]; then
      # shellcheck disable=SC2086,SC2046  # the flags are word lists
      "$cxx" -std=c++20 $release_flags -w -I"$imgui" -I"$imgui/backends" \
        $(pkg-config --cflags glfw3) -c "$source" -o "$object" &
      # At most two compilers at once: the machine is shared.
      while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
    fi
  done
  wait
  # shellcheck disable=SC2046
  "$cxx" "${objects[@]}" -o "$peer_dir/example_glfw_opengl3" $(pkg-config --libs glfw3) -lGL -ldl

  "$cc" -O2 -Wall -Wextra -shared -fPIC "$root/bench/frame_probe.c" -o "$peer_dir/frame_probe.so" -ldl
  "$cc" -O2 -Wall -Wextra "$root/bench/frame_launch.c" -o "$peer_dir/frame_launch"

  if [ -n "$baseline" ]; then
    baseline="$(realpath "$baseline")"
  fi
  export KV_BENCH_IN_SESSION=1 KV_BENCH_BUILD="$build" KV_BENCH_BASELINE="$baseline" \
    KV_BENCH_START_ONLY="$start_only"
  exec "$root/scripts/test-session.sh" "$0" "$@"
fi

# ---- Measure, inside a private X display and D-Bus session ----
export LIBGL_ALWAYS_SOFTWARE=1
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A private, empty APPDATA: the program starts from its defaults every run
# (the peer reads no such variable).
export APPDATA="$tmp/appdata"
mkdir -p "$APPDATA"
ticks_per_second="$(getconf CLK_TCK)"
probe="$peer_dir/frame_probe.so"
launch="$peer_dir/frame_launch"
peer="$peer_dir/example_glfw_opengl3"
program="$build/korvendale"

# start_ns first_frame_ns frames first_frame_cpu_ns third_frame_ns
# third_frame_cpu_ns, from the probe's file
read_record() { od -An -v -t u8 -w48 "$1" 2>/dev/null | awk 'NF == 6 { print $1, $2, $3, $4, $5, $6 }'; }
frames_of() { read_record "$1" | awk '{ print $3 }'; }
# utime + stime of the whole process, every thread included, in clock ticks
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

# One xdotool process moves the pointer about 300 times inside the window.
pointer_moves=()
for i in $(seq 0 299); do
  pointer_moves+=(mousemove $((200 + (i * 37) % 700)) $((150 + (i * 23) % 450)) sleep 0.01)
done

# run_one NAME RUN COMMAND...: appends one line of figures to $tmp/NAME
run_one() {
  local name="$1" run="$2"
  shift 2
  local record="$tmp/$name.$run.probe"
  # Each run in an empty folder of its own: the peer keeps its window layout
  # in imgui.ini in the current folder, and must start from its defaults too.
  local folder="$tmp/$name.$run.cwd"
  mkdir "$folder"
  (cd "$folder" && KV_FRAME_PROBE="$record" exec "$launch" "$probe" "$@") >"$tmp/$name.$run.log" 2>&1 &
  local pid=$!
  # The probe notes the times itself, so the script looks seldom: a busy
  # poller would take processor time from the start it measures.
  local waited=0 drawn
  sleep 0.5
  while drawn="$(frames_of "$record")"; [ -z "$drawn" ] || [ "$drawn" -lt 3 ]; do
    sleep 0.25
    waited=$((waited + 1))
    if [ "$waited" -gt 120 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "$name did not draw three frames; its output:" >&2
      cat "$tmp/$name.$run.log" >&2
      exit 1
    fi
  done
  local start_ns first_ns first_cpu_ns third_ns third_cpu_ns _
  read -r start_ns first_ns _ first_cpu_ns third_ns third_cpu_ns < <(read_record "$record")
  sleep 1
  local rss hwm
  rss="$(status_kib "$pid" VmRSS)"
  hwm="$(status_kib "$pid" VmHWM)"

  local cpu0 frames0 cpu1 frames1
  cpu0="$(cpu_ticks "$pid")"
  frames0="$(frames_of "$record")"
  [ -n "$start_only" ] || sleep "$idle_seconds"
  cpu1="$(cpu_ticks "$pid")"
  frames1="$(frames_of "$record")"

  local cpu2 frames2 cpu3 frames3
  cpu2="$(cpu_ticks "$pid")"
  frames2="$(frames_of "$record")"
  [ -n "$start_only" ] || xdotool "${pointer_moves[@]}"
  cpu3="$(cpu_ticks "$pid")"
  frames3="$(frames_of "$record")"

  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # start_ms rss_mib hwm_mib idle_cpu_ms idle_frames frame_cpu_ms pointer_frames start_cpu_ms
  # third_frame_ms third_frame_cpu_ms
  awk -v s="$start_ns" -v f="$first_ns" -v fc="$first_cpu_ns" -v f3="$third_ns" \
    -v f3c="$third_cpu_ns" -v rss="$rss" -v hwm="$hwm" -v t="$ticks_per_second" \
    -v c0="$cpu0" -v c1="$cpu1" -v n0="$frames0" -v n1="$frames1" \
    -v c2="$cpu2" -v c3="$cpu3" -v n2="$frames2" -v n3="$frames3" 'BEGIN {
      frames = n3 - n2
      per_frame = 0
      if (frames > 0) per_frame = (c3 - c2) * 1000 / t / frames
      printf "%.1f %.1f %.1f %.0f %d %.3f %d %.1f %.1f %.1f\n", (f - s) / 1e6, rss / 1024,
        hwm / 1024, (c1 - c0) * 1000 / t, n1 - n0, per_frame, frames, fc / 1e6, (f3 - s) / 1e6,
        f3c / 1e6
    }' >>"$tmp/$name"
}

echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "OpenGL: $(LIBGL_ALWAYS_SOFTWARE=1 glxinfo -B 2>/dev/null | sed -n 's/.*OpenGL renderer string: //p')"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$start_only" ]; then
  echo "runs: $runs of each program, alternating; the start and the memory alone"
else
  echo "runs: $runs of each program, alternating; idle window $idle_seconds s"
fi
names=(korvendale peer)
commands=("$program" "$peer")
if [ -n "$baseline" ]; then
  names+=(baseline)
  commands+=("$baseline")
  echo "baseline: $baseline"
fi
count="${#names[@]}"
for run in $(seq 1 "$runs"); do
  # Each run starts with another program, so that none always goes first.
  for k in $(seq 0 $((count - 1))); do
    i=$(((run + k) % count))
    run_one "${names[$i]}" "$run" "${commands[$i]}"
  done
  printf '  run %d done\n' "$run"
done

# The status refresh: the median of each benchmark run of 20 refreshes.
for _ in $(seq 1 "$runs"); do
  "$build/bench/bench_refresh_status" 20 |
    awk '/no GPU tools, this machine/ { for (i = 1; i <= NF; i++) if ($i == "median") print $(i + 1) }'
done >"$tmp/refresh"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# stats FILE: "min median max" of the numbers in FILE
stats() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s %s %s", v[1], m, v[NR] }'
}
# column FILE N: the Nth figure of every run
column() { awk -v n="$2" '{ print $n }' "$1"; }

# range FILE: "min / median / max" for the table
range() { stats "$1" | awk -v f="$2" '{ printf f " / " f " / " f, $1, $2, $3 }'; }
# ratio A B: "min / median / max" of A's figure over B's, run by run
ratio() {
  paste "$1" "$2" | awk '{ print ($2 > 0 ? $1 / $2 : "inf") }' >"$tmp/ratio"
  if grep -q inf "$tmp/ratio"; then
    printf -- "-"
  else
    range "$tmp/ratio" "%.2f"
  fi
}

echo
header=("figure (min / median / max)" "${names[@]}" "korvendale/peer")
[ -n "$baseline" ] && header+=("korvendale/baseline")
printf '%-36s' "${header[0]}"
printf ' %-26s' "${header[@]:1}"
echo
row() {
  local label="$1" n="$2" name
  local cells=()
  for name in "${names[@]}"; do
    column "$tmp/$name" "$n" >"$tmp/$name.column"
    cells+=("$(range "$tmp/$name.column" "%g")")
  done
  cells+=("$(ratio "$tmp/korvendale.column" "$tmp/peer.column")")
  if [ -n "$baseline" ]; then
    cells+=("$(ratio "$tmp/korvendale.column" "$tmp/baseline.column")")
  fi
  printf '%-36s' "$label"
  printf ' %-26s' "${cells[@]}"
  echo
}
row "start to first frame (ms)" 1
row "start to third frame (ms)" 9
row "CPU to first frame (ms)" 8
row "CPU to third frame (ms)" 10
row "VmRSS after start (MiB)" 2
row "VmHWM after start (MiB)" 3
if [ -z "$start_only" ]; then
  row "CPU over ${idle_seconds} s idle (ms)" 4
  row "frames over ${idle_seconds} s idle" 5
  row "CPU per frame, pointer moving (ms)" 6
  row "frames while the pointer moves" 7
fi
printf '%-36s %-26s\n' "status refresh, no GPU tools (ms)" "$(range "$tmp/refresh" "%g")"
