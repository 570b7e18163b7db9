#!/usr/bin/env bash
# cmake --install into a private folder: the program, a valid desktop entry
# that starts it by name and the icon it names, each in its usual place.
#   install_layout.sh BUILD_DIR
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null

program="$root/usr/bin/korvendale"
entry="$root/usr/share/applications/korvendale.desktop"
icon="$root/usr/share/icons/hicolor/scalable/apps/korvendale.svg"
for f in "$program" "$entry" "$icon"; do
  [ -e "$f" ] || { echo "not installed: ${f#"$root"}"; exit 1; }
done
[ -x "$program" ] || { echo "the program is not executable"; exit 1; }
desktop-file-validate "$entry"
grep -qx 'Exec=korvendale' "$entry" || { echo "the entry does not start korvendale"; exit 1; }
grep -qx 'Icon=korvendale' "$entry" || { echo "the entry does not name the icon"; exit 1; }
grep -qx 'StartupWMClass=Korvendale' "$entry" || { echo "the entry does not name the window class"; exit 1; }
echo "installed: bin/korvendale, share/applications/korvendale.desktop, share/icons/hicolor/scalable/apps/korvendale.svg"
