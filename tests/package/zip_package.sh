#!/usr/bin/env bash
# Makes the Windows zip with CPack and checks what it holds: one folder with
# korvendale.exe, whose resources survived the packing, the FriBidi DLL it
# loads, and the licences.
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
expected=("$top/korvendale.exe" "$top/libfribidi-0.dll")
for name in fonts-dejavu-core fonts-symbola dear-imgui nlohmann-json3-dev libglfw3 libfreetype6 \
            libspdlog-dev libfmt-dev mingw-w64-common gcc-mingw-w64-base \
            libfribidi0 LGPL-2.1 libfribidi-0; do
  expected+=("$top/licences/$name.txt")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || { cat "$work/files"; fail "the zip lacks $file"; }
done
unexpected="$(grep -v -x -F -e "$top/" -e "$top/licences/" "${expected[@]/#/-e}" "$work/files" || true)"
[ -z "$unexpected" ] || fail "the zip holds more: $unexpected"

unzip -q "$zip" "$top/korvendale.exe" "$top/libfribidi-0.dll" -d "$work/x"
wrestool -l "$work/x/$top/korvendale.exe" | grep "name='GLFW_ICON'" >/dev/null \
  || fail "the packed korvendale.exe lost its icon"

# What the program and its DLL import is a system DLL (one that Wine has too)
# or lies in the folder.
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[ -d "$system_dlls" ] || fail "no $system_dlls to tell system DLLs by"
for binary in "$work/x/$top/korvendale.exe" "$work/x/$top/libfribidi-0.dll"; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ {print $3}'); do
    [ -e "$work/x/$top/$dll" ] || [ -e "$system_dlls/${dll,,}" ] \
      || fail "$(basename "$binary") imports $dll, which is neither a system DLL nor in the zip"
  done
done
echo "$(basename "$zip"): korvendale.exe, libfribidi-0.dll and $(( ${#expected[@]} - 2 )) licences"
