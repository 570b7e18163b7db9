#!/usr/bin/env bash
# The lint half of the test command (run by scripts/test.sh after the ci build):
#   1. clang-format: every tracked C and C++ file as .clang-format lays it out;
#   2. clang-tidy: the checks of .clang-tidy over src/, with the compile
#      database of the ci build (build/), two files at a time.
# Any difference or finding fails the run.
#   scripts/lint.sh            both
#   scripts/lint.sh --format   clang-format only (seconds)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' '*.cpp.in')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
[ "${1:-}" != "--format" ] || exit 0

if [ ! -f build/compile_commands.json ]; then
  echo "no build/compile_commands.json: configure the ci preset first" >&2
  exit 1
fi
echo "clang-tidy: src/ with build/compile_commands.json"
start=$SECONDS
nice -n 10 run-clang-tidy -p build -j "${KV_LINT_JOBS:-2}" -quiet "$root/src/" >build/clang-tidy.log 2>&1 ||
  { grep -E "(warning|error):" build/clang-tidy.log | sort -u >&2; echo "clang-tidy found problems; see build/clang-tidy.log" >&2; exit 1; }
echo "clang-tidy: clean in $((SECONDS - start)) s"
