#!/usr/bin/env bash
# scripts/run.sh in a copy of the scripts folder (with scripts/lib.sh, which
# it sources), with a stand-in setup.sh and a stand-in cmake on the search
# path that makes the files of the targets it is asked to build: after the
# script, both build/korvendale and
# build/korvendale-core-sim are there (the README's next step starts the
# simulator), and the program was started.
#   run_script.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/run.sh" "$source_dir/scripts/lib.sh" "$work/tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup.sh"
chmod +x "$work/tree/scripts/setup.sh"

cat >"$work/bin/cmake" <<'SH'
#!/usr/bin/env bash
# cmake --preset NAME: nothing to do. cmake --build --preset NAME [--target T...]:
# each named target, or every target when none is named.
set -euo pipefail
echo "cmake $*" >>"$KV_CMAKE_LOG"
[ "${1:-}" = "--build" ] || exit 0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target|-t) shift; targets+=("$1") ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=(korvendale korvendale-core-sim)
mkdir -p build
for t in "${targets[@]}"; do
  if [ "$t" = korvendale ]; then
    printf '#!/bin/sh\necho started >"$KV_STARTED"\n' >build/korvendale
  else
    printf '#!/bin/sh\n' >"build/$t"
  fi
  chmod +x "build/$t"
done
SH
chmod +x "$work/bin/cmake"

KV_CMAKE_LOG="$work/cmake.log" KV_STARTED="$work/started" PATH="$work/bin:$PATH" \
  "$work/tree/scripts/run.sh" || fail "run.sh failed"
[ -f "$work/started" ] || fail "run.sh did not start build/korvendale"
[ -x "$work/tree/build/korvendale-core-sim" ] || {
  cat "$work/cmake.log"
  fail "after run.sh there is no build/korvendale-core-sim"
}
echo "ok: $(tr '\n' ';' <"$work/cmake.log")"
