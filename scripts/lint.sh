#!/usr/bin/env bash
# The lint of the test command. Any difference or finding fails the run.
#   1. clang-format: every tracked C and C++ file as .clang-format lays it out;
#   2. clang-tidy: the checks of .clang-tidy over src/, with the compile
#      database of the ci build (build-ci/);
#   3. clang-tidy over the Windows-only files of src/, with the compile
#      database of the Windows build (build-win/), clang parsing them as
#      mingw-w64 does (its target, and the cross compiler's C++ headers).
#
#   scripts/lint.sh              1 and 2 (scripts/test.sh, after the ci build)
#   scripts/lint.sh --format     1 only (seconds)
#   scripts/lint.sh --changed    1, and 2 over the files of src/ that differ
#                                from main (the quick test command)
#   scripts/lint.sh --windows    3 (scripts/test-windows.sh, after its build)
# clang-tidy runs KV_JOBS files at a time (scripts/lib.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$root"
mode="${1:-}"

# tidy BUILD_DIR LOG FILE... [-- EXTRA_ARG...]: clang-tidy over the files, a
# finding fails the run with its lines on standard error.
tidy() {
  local build="$1" log="$2" files=() extra=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; extra=("$@"); }
  local start=$SECONDS
  echo "clang-tidy: ${#files[@]} files with $build/compile_commands.json"
  printf '%s\n' "${files[@]}" |
    nice -n 10 xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet "${extra[@]/#/--extra-arg=}" \
      >"$log" 2>&1 ||
    { grep -E "(warning|error):" "$log" | sort -u >&2
      echo "clang-tidy found problems; see $log" >&2; exit 1; }
  echo "clang-tidy: clean in $((SECONDS - start)) s"
}

# The sources of src/ in a compile database.
sources_of() {
  sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" |
    grep "^$root/src/" | sort -u
}

need_database() {
  [ -f "$1/compile_commands.json" ] && return 0
  echo "no $1/compile_commands.json: configure and build the $2 preset first" >&2
  exit 1
}

if [ "$mode" = "--windows" ]; then
  need_database build-win windows
  need_database build-ci ci
  mapfile -t files < <(comm -23 <(sources_of build-win) <(sources_of build-ci))
  # The cross compiler's own C++ header folders (clang does not find those
  # of Debian's "-posix" variant by itself).
  mapfile -t headers < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./p' |
    sed -n 's/^ \(.*\/include\/c++.*\)$/\1/p')
  tidy build-win build-win/clang-tidy.log "${files[@]}" -- \
    --target=x86_64-w64-mingw32 "${headers[@]/#/-isystem}"
  exit 0
fi

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' '*.cpp.in')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
[ "$mode" != "--format" ] || exit 0

need_database build-ci ci
mapfile -t files < <(sources_of build-ci)
if [ "$mode" = "--changed" ]; then
  # What differs from where this branch left main, committed or not.
  base="$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)"
  mapfile -t changed < <({ git diff --name-only "$base" -- src; git ls-files --others --exclude-standard src; } |
    sed "s|^|$root/|" | sort -u)
  mapfile -t files < <(comm -12 <(printf '%s\n' "${files[@]}") <(printf '%s\n' "${changed[@]}"))
  [ "${#files[@]}" -gt 0 ] || { echo "clang-tidy: no changed file of src/"; exit 0; }
fi
tidy build-ci build-ci/clang-tidy.log "${files[@]}"
