#!/usr/bin/env bash
# The resources of korvendale.exe as wrestool (icoutils) reads them: the icon
# GLFW takes for the window with images from 16 to 256 pixels, the version
# information with the project's version, and the application manifest.
#   exe_resources.sh path/to/korvendale.exe VERSION VENDOR COPYRIGHT
set -euo pipefail
exe="$1"
version="$2"
vendor="$3"
copyright="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$exe: $*"; exit 1; }

wrestool -l "$exe" | tee "$work/list"
grep -q -- "--type=14 --name='GLFW_ICON' .*type=group_icon" "$work/list" \
  || fail "no icon group named GLFW_ICON"
grep -q -- "--type=16 --name=1 .*type=version" "$work/list" || fail "no version information"
grep -q -- "--type=24 --name=1 " "$work/list" || fail "no application manifest"

# icotool seeks in what it reads, so the icon goes through a file.
wrestool -x --type=14 --name=GLFW_ICON "$exe" >"$work/icon.ico"
icotool -l "$work/icon.ico" >"$work/sizes"
for size in 16 24 32 48 256; do
  grep -q -- "--width=$size --height=$size " "$work/sizes" || fail "the icon has no ${size} px image"
done
# The 16 and 20 pixel images are drawn pixel by pixel, not scaled down: every
# pixel is one of the picture's colours or clear, none a blur between them.
for size in 16 20; do
  icotool -x --width="$size" --height="$size" -o "$work/icon-$size.png" "$work/icon.ico"
  convert "$work/icon-$size.png" -depth 8 txt:- | tail -n +2 >"$work/pixels-$size"
  blurred="$(grep -c -v -i -e '#1F2B44FF' -e '#E6B400FF' -e '#FFFFFFFF' -e '#[0-9A-F]\{6\}00 ' \
    "$work/pixels-$size" || true)"
  [ "$blurred" -eq 0 ] || fail "the ${size} px icon has $blurred blurred pixels"
done

# Version strings are UTF-16: one printable run per line.
wrestool -x --raw --type=16 --name=1 "$exe" | iconv -f UTF-16LE -t UTF-8 \
  | tr -c '[:print:]' '\n' | grep -v '^$' >"$work/version"
expect_pair() {
  grep -A1 -x "$1" "$work/version" | tail -n 1 | grep -qx -- "$2" \
    || fail "version information: $1 is not \"$2\""
}
expect_pair ProductName "Korvendale"
expect_pair ProductVersion "$version"
expect_pair FileVersion "$version"
expect_pair FileDescription "Korvendale - AI Gateway"
expect_pair OriginalFilename "korvendale.exe"
# Explorer's Details tab and the installer's uninstall entry name the maker.
expect_pair CompanyName "$vendor"
expect_pair LegalCopyright "$copyright"

wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml"
# Windows refuses to start a program whose manifest is not well-formed XML.
xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"
for text in '>PerMonitorV2, PerMonitor</dpiAwareness>' '>true/pm</dpiAware>' \
            '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
            '>UTF-8</activeCodePage>' 'level="asInvoker"'; do
  grep -qF -- "$text" "$work/manifest.xml" || fail "the manifest lacks $text"
done
echo "icon $(wc -l <"$work/sizes") images, version $version, manifest with per-monitor-v2 DPI"
