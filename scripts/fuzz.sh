#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`: clang, ASan, UBSan, build-fuzz)
# and runs each for a fixed time, KV_JOBS at a time (scripts/lib.sh), starting from the seeds in fuzz/corpus/<target>. New inputs go to
# build-fuzz/corpus/<target> and stay there for the next run; a crash or a
# broken property leaves its input in build-fuzz/artifacts/<target>/ and fails
# the run.
#   scripts/fuzz.sh --short            15 s per target (part of scripts/test.sh)
#   scripts/fuzz.sh --long [SECONDS]   60 s per target unless told otherwise
#   scripts/fuzz.sh --seconds N [TARGET...]
# At the end a table of executions, coverage and crashes per target is
# printed and written to build-fuzz/fuzz-summary.md.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$root"

seconds=15
case "${1:-}" in
  --short) seconds=15; shift ;;
  --long) seconds=60; shift; if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi ;;
  --seconds) seconds="$2"; shift 2 ;;
esac

build="$root/build-fuzz"
cmake --preset fuzz >/dev/null
nice -n 10 cmake --build --preset fuzz -j "$jobs"
# Every seed first, once: a seed that breaks a property fails here.
ctest --preset fuzz -j "$jobs"

# The fuzzers and their dictionaries, as fuzz/CMakeLists.txt lists them.
declare -A dict
all=()
while read -r name dictionary; do
  all+=("$name")
  dict[$name]="$dictionary"
done <"$build/fuzzers/fuzzers.txt"
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=("${all[@]}")

dict_for() {
  [ -z "${dict[$1]:-}" ] || echo "-dict=$root/fuzz/dicts/${dict[$1]}.dict"
}

run_one() {
  local target="$1"
  local work="$build/corpus/$target" artifacts="$build/artifacts/$target/"
  mkdir -p "$work" "$artifacts" "$build/logs"
  # -max_len: larger than every seed; -timeout: one input taking 10 s is a finding.
  rm -f "$build/logs/$target.rc"
  set +e
  nice -n 10 "$build/fuzzers/$target" $(dict_for "$target") \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$work" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
  echo $? >"$build/logs/$target.rc"
}

echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" &
done
wait
declare -A status
for target in "${targets[@]}"; do
  status[$target]="$(cat "$build/logs/$target.rc" 2>/dev/null || echo 99)"
done

summary="$build/fuzz-summary.md"
failed=0
for target in "${targets[@]}"; do
  [ "${status[$target]}" -eq 0 ] || failed=1
done
{
  echo "| target | seconds | executions | exec/s | coverage (edges) | features | corpus | crashes |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|"
  for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
    corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")"
    crashes=0
    if [ "${status[$target]}" -ne 0 ]; then
      crashes="$(find "$build/artifacts/$target" -type f | wc -l)"
      [ "$crashes" -gt 0 ] || crashes="exit ${status[$target]}"
    fi
    echo "| $target | $seconds | ${execs:-?} | ${rate:-?} | ${cov:-?} | ${ft:-?} | ${corp:-?} | $crashes |"
  done
} | tee "$summary"

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found a problem; see build-fuzz/logs/ and build-fuzz/artifacts/" >&2
  for target in "${targets[@]}"; do
    [ "${status[$target]}" -eq 0 ] || { echo "--- $target" >&2; grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$build/logs/$target.log" >&2 || true; }
  done
  exit 1
fi
