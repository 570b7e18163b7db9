#!/usr/bin/env bash
# Makes the Windows installer with CPack and uses it as a user would, under
# Wine: a silent install (/S) for the current user alone, the program started
# through its Start-menu shortcut until its window shows, settings saved with
# a hub token as the program saves them, a silent uninstall, and what is left:
# nothing of the program, the settings and the token as they were.
#   nsis_installer.sh CPACK BUILD_DIR VERSION WINE_RUNNER SETTINGS_TOOL
set -euo pipefail
cpack="$1"
build="$2"
version="$3"
runner="$4"
settings_tool="$5"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }
# It installs into the Wine prefix's user profile and writes the program's
# one credential entry: only in a throw-away prefix and test session.
[ -n "${KV_IN_TEST_SESSION:-}" ] || { echo "skipped: run inside scripts/test-session.sh"; exit 77; }

work="$(mktemp -d)"
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  "$runner" "$settings_tool" forget >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
win() { "$runner" "$@" 2>/dev/null | tr -d '\r'; }
unix_path() { win winepath -u "$1"; }

"$cpack" --config "$build/CPackConfig.cmake" -G NSIS -B "$work/out" >"$work/cpack.log" \
  || { cat "$work/cpack.log"; exit 1; }
installer="$work/out/korvendale-$version-win64.exe"
[ -f "$installer" ] || fail "cpack made no korvendale-$version-win64.exe"
# No administrator rights: Windows starts it without asking for elevation.
wrestool -x --raw --type=24 "$installer" | grep 'requestedExecutionLevel level="asInvoker"' >/dev/null \
  || fail "the installer asks for more than the user's own rights"

local_appdata="$(win cmd /c echo %LOCALAPPDATA%)"
start_menu="$(win cmd /c echo %APPDATA%)\\Microsoft\\Windows\\Start Menu\\Programs"
install_dir="$(unix_path "$local_appdata\\Programs\\Korvendale")"
shortcut="$(unix_path "$start_menu\\Korvendale.lnk")"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvendale'
[ ! -e "$install_dir" ] || fail "$install_dir is there before the install"

# Install, as the current user, into %LOCALAPPDATA%\Programs.
"$runner" "$installer" /S || fail "the silent install failed"
for file in korvendale.exe Uninstall.exe licences/dear-imgui.txt; do
  [ -f "$install_dir/$file" ] || fail "the install lacks $file"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut $start_menu\\Korvendale.lnk"

# The entry of the list of installed programs, under HKCU (no administrator).
win reg query "$key" >"$work/entry" || fail "no uninstall entry under $key"
expect_value() {
  grep -qE "^ +$1 +REG_SZ +$2\$" "$work/entry" || { cat "$work/entry"; fail "the entry's $1 is not $2"; }
}
expect_value DisplayName "Korvendale - AI Gateway"
expect_value DisplayVersion "$version"
expect_value Publisher "Korvendale"
expect_value DisplayIcon '.*\\Programs\\Korvendale\\korvendale\.exe,0'
expect_value UninstallString '".*\\Programs\\Korvendale\\Uninstall\.exe"'
if win reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvendale' >/dev/null; then
  fail "the installer wrote an entry for all users"
fi

# Started from the Start menu: the window of the installed program. Other
# tests may show windows of the same title; this one's process runs the
# installed program.
"$runner" start "$start_menu\\Korvendale.lnk" >/dev/null 2>&1 || fail "the shortcut does not start"
window=""
for _ in $(seq 300); do
  for candidate in $(xdotool search --all --name '^Korvendale - AI Gateway$' 2>/dev/null || true); do
    pid="$(xprop -id "$candidate" _NET_WM_PID 2>/dev/null | awk '{print $NF}')"
    if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null \
        | grep -qi 'Programs\\Korvendale\\korvendale\.exe'; then
      window="$candidate"
      program_pid="$pid"
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$window" ] || fail "no window of the installed program appeared"
kill "$program_pid"
echo "window $window of the installed program (process $program_pid)"

# What a user of the program leaves in the profile: settings and the token.
"$runner" "$settings_tool" save http://127.0.0.1:7801 hf_kept_over_uninstall \
  || fail "the settings could not be saved"
saved="$(win "$settings_tool" show)"
[ "$saved" = "file=yes core_url=http://127.0.0.1:7801 token=hf_kept_over_uninstall" ] \
  || fail "saved settings read back as: $saved"

# Uninstall silently: the uninstaller runs on from a copy of itself, so wait
# for the folder and the shortcut to go (it removes the shortcut after the
# folder).
"$runner" "$install_dir/Uninstall.exe" /S || fail "the silent uninstall failed"
for _ in $(seq 300); do
  [ -e "$install_dir" ] || [ -e "$shortcut" ] || break
  sleep 0.1
done
[ ! -e "$install_dir" ] || { find "$install_dir"; fail "the install folder is left"; }
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
if win reg query "$key" >/dev/null; then fail "the uninstall entry is left"; fi
kept="$(win "$settings_tool" show)"
[ "$kept" = "$saved" ] || fail "after the uninstall the settings read: $kept"
echo "$(basename "$installer"): installed, started, uninstalled; settings and token kept"
