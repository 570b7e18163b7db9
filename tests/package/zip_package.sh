#!/usr/bin/env bash
# Makes the Windows zip with CPack and checks what it holds: one folder with
# korvendale.exe, whose resources survived the packing, and the licences.
#   zip_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack="$1"
build="$2"
version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" >"$work/cpack.log" \
  || { cat "$work/cpack.log"; exit 1; }
zip="$work/out/korvendale-$version-win64.zip"
[ -f "$zip" ] || fail "cpack made no korvendale-$version-win64.zip"

unzip -l "$zip" | awk 'NR > 3 && $4 != "" {print $4}' | grep -v -e '^-*$' >"$work/files"
top="korvendale-$version-win64"
expected=("$top/korvendale.exe")
for name in fonts-dejavu-core fonts-symbola dear-imgui nlohmann-json3-dev libglfw3 libfreetype6 \
            libspdlog-dev libfmt-dev mingw-w64-common gcc-mingw-w64-base; do
  expected+=("$top/licences/$name.txt")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || { cat "$work/files"; fail "the zip lacks $file"; }
done
unexpected="$(grep -v -x -F -e "$top/" -e "$top/licences/" "${expected[@]/#/-e}" "$work/files" || true)"
[ -z "$unexpected" ] || fail "the zip holds more: $unexpected"

unzip -q "$zip" "$top/korvendale.exe" -d "$work/x"
wrestool -l "$work/x/$top/korvendale.exe" | grep -q "name='GLFW_ICON'" \
  || fail "the packed korvendale.exe lost its icon"
echo "$(basename "$zip"): korvendale.exe and $(( ${#expected[@]} - 1 )) licences"
