#!/usr/bin/env bash
# cmake --install into a private folder: the program, a valid desktop entry
# that starts it by name and the icon it names, each in its usual place. The
# entry is then launched as a desktop does it (gio launch) with a stand-in
# program that records the APPDATA it was given.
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
grep -q '^Exec=.* exec korvendale"$' "$entry" || { echo "the entry does not start korvendale"; exit 1; }
grep -qx 'Icon=korvendale' "$entry" || { echo "the entry does not name the icon"; exit 1; }
grep -qx 'StartupWMClass=Korvendale' "$entry" || { echo "the entry does not name the window class"; exit 1; }

# The settings folder of a desktop start: the XDG configuration folder,
# whatever characters it holds, else ~/.config; never the working folder.
mkdir -p "$root/stand-in" "$root/home"
cat >"$root/stand-in/korvendale" <<'SH'
#!/bin/sh
printf '%s' "${APPDATA-<unset>}" >"$RECORD.tmp" && mv "$RECORD.tmp" "$RECORD"
SH
chmod +x "$root/stand-in/korvendale"
launch() {  # launch EXPECTED [XDG_CONFIG_HOME]
  local expected="$1" record="$root/appdata"
  rm -f "$record"
  if [ $# -gt 1 ]; then
    env XDG_CONFIG_HOME="$2" HOME="$root/home" RECORD="$record" PATH="$root/stand-in:$PATH" \
      gio launch "$entry"
  else
    env -u XDG_CONFIG_HOME HOME="$root/home" RECORD="$record" PATH="$root/stand-in:$PATH" \
      gio launch "$entry"
  fi
  for _ in $(seq 100); do
    [ -e "$record" ] && break
    sleep 0.05
  done
  [ -e "$record" ] || { echo "the desktop entry did not start korvendale"; exit 1; }
  [ "$(cat "$record")" = "$expected" ] \
    || { echo "APPDATA was '$(cat "$record")', expected '$expected'"; exit 1; }
}
launch "$root/home/.config"
launch "$root/home/.config" ""
launch "$root/my config \$HOME \`id\` \"q\" 'a'" "$root/my config \$HOME \`id\` \"q\" 'a'"
echo "installed: bin/korvendale, share/applications/korvendale.desktop, share/icons/hicolor/scalable/apps/korvendale.svg; the entry sets APPDATA"
