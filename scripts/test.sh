#!/usr/bin/env bash
# The test command. Installs what is missing, then, each phase in build
# folders of its own (so that a user's build/ is never rebuilt by it):
#   ci       builds everything with warnings as errors (build-ci), checks the
#            sources' layout and lint (scripts/lint.sh) and runs the whole
#            suite inside a private display and D-Bus session with an
#            unlocked keyring (scripts/test-session.sh);
#   asan     builds everything under AddressSanitizer and UBSan (build-asan)
#            and runs the whole suite again;
#   fuzz     builds the libFuzzer targets with clang (build-fuzz) and fuzzes
#            every reader of outside input for a short while
#            (scripts/fuzz.sh --short);
#   windows  the cross build with warnings as errors, clang-tidy over the
#            Windows-only files, and the suite under Wine
#            (scripts/test-windows.sh).
# The time of each phase is printed at the end.
#
#   scripts/test.sh            every phase
#   scripts/test.sh --quick    for development: the ci build, clang-format,
#                              clang-tidy over the files of src/ that differ
#                              from main, and the Linux suite; no sanitizers,
#                              fuzzing or Windows
# Builds, clang-tidy, tests and fuzzers run KV_JOBS at a time (scripts/lib.sh:
# by default the number of processors).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

times=()
phase_start=$SECONDS
phase_done() {
  times+=("$(printf '%-8s %4d s' "$1" $((SECONDS - phase_start)))")
  phase_start=$SECONDS
}
report_times() {
  [ "${#times[@]}" -gt 0 ] || return 0
  echo "time per phase:"
  printf '  %s\n' "${times[@]}"
}
trap report_times EXIT

"$root/scripts/setup.sh"
cd "$root"
phase_done setup

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
if [ "$quick" -eq 1 ]; then
  "$root/scripts/lint.sh" --changed
else
  "$root/scripts/lint.sh"
fi
"$root/scripts/test-session.sh" ctest --preset ci -j "$jobs"
phase_done ci
[ "$quick" -eq 0 ] || exit 0

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
"$root/scripts/test-session.sh" ctest --preset asan -j "$jobs"
phase_done asan

"$root/scripts/fuzz.sh" --short
phase_done fuzz

"$root/scripts/test-windows.sh"
phase_done windows
