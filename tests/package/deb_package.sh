#!/usr/bin/env bash
# Makes the .deb with CPack, checks its fields and files, unpacks it into a
# throw-away root and starts the unpacked program through its own desktop
# entry on the test display until its window shows.
#   deb_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack="$1"
build="$2"
version="$3"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside scripts/test-session.sh"; exit 1; }

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" \
  || { cat "$work/cpack.log"; exit 1; }
deb="$(find "$work/out" -maxdepth 1 -name 'korvendale_*.deb')"
[ -n "$deb" ] || fail "cpack made no .deb"
echo "made $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvendale ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Recommends)" = "fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji, fonts-tlwg-loma, fonts-lohit-deva, gnome-keyring | keepassxc" ] \
  || fail "Recommends is '$(field Recommends)'"
# dpkg-shlibdeps names the packages of the linked libraries.
depends="$(field Depends)"
for package in libc6 libglfw3 libsecret-1-0 libcurl4 libfreetype6 libfribidi0; do
  [[ "$depends" =~ (^|, )$package( |,|$) ]] || fail "Depends lacks $package: $depends"
done
echo "Depends: $depends"

# Debian's own checks of a package, errors and warnings alike. Two findings
# ask for the maintainer's e-mail address, which the project has not named
# yet: the Maintainer field's form and the changelog that would carry it.
lintian --fail-on error,warning --suppress-tags malformed-contact,no-changelog "$deb" \
  >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian finds faults in the package"; }

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/files"
for file in ./usr/bin/korvendale ./usr/share/applications/korvendale.desktop \
            ./usr/share/icons/hicolor/scalable/apps/korvendale.svg \
            ./usr/share/doc/korvendale/copyright ./usr/share/man/man1/korvendale.1.gz \
            ./usr/share/doc/korvendale/licences/fonts-dejavu-core.copyright \
            ./usr/share/doc/korvendale/licences/fonts-symbola.copyright \
            ./usr/share/doc/korvendale/licences/dear-imgui.copyright \
            ./usr/share/doc/korvendale/licences/nlohmann-json3-dev.copyright; do
  grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
if grep -v -e '^\./usr/' -e '^\./$' "$work/files"; then
  fail "files outside /usr"
fi

root="$work/root"
dpkg -x "$deb" "$root"
program="$root/usr/bin/korvendale"
entry="$root/usr/share/applications/korvendale.desktop"
desktop-file-validate "$entry"

# Started as the desktop starts it: the unpacked program found by name on
# the search path, its settings under the user's ~/.config.
mkdir -p "$work/home"
env -u XDG_CONFIG_HOME HOME="$work/home" NO_COLOR=1 PATH="$root/usr/bin:$PATH" \
  gio launch "$entry" >"$work/out.log" 2>&1
window=""
for _ in $(seq 100); do
  # Other tests show windows of the same title: this one's process runs the
  # unpacked program.
  for candidate in $(xdotool search --all --name '^Korvendale - AI Gateway$' 2>/dev/null || true); do
    candidate_pid="$(xprop -id "$candidate" _NET_WM_PID 2>/dev/null | awk '{print $NF}')"
    if [ -n "$candidate_pid" ] && [ "$(readlink "/proc/$candidate_pid/exe" 2>/dev/null)" = "$program" ]; then
      window="$candidate"
      pid="$candidate_pid"
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$window" ] || { echo "no window of the unpacked program appeared"; cat "$work/out.log"; exit 1; }
appdata="$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^APPDATA=//p')"
[ "$appdata" = "$work/home/.config" ] || fail "APPDATA is '$appdata', expected $work/home/.config"
echo "window $window of the unpacked program (process $pid), APPDATA=$appdata"
