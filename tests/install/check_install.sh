#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs of it.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
id=io.github.velquin.Velquin

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/velquin" ] || fail "no executable bin/velquin"
for size in 16 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no ${size}px icon"
  # PNG signature, then the IHDR width and height.
  head -c 8 "$png" | od -An -tx1 | tr -d ' \n' | grep -qx '89504e470d0a1a0a' || fail "${size}px icon is not a PNG"
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  w=$(echo "$dims" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  h=$(echo "$dims" | awk '{print $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "${size}px icon is ${w}x${h}"
done
[ -f "$prefix/share/doc/velquin/velquin.ini.example" ] || fail "no example configuration"

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml"
meta="$prefix/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$meta" || fail "metainfo lacks release $version"
# The release date is the build's (the configure run's day, or SOURCE_DATE_EPOCH's).
date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$meta")
[ -n "$date" ] && [ "$(date -u -d "$date" +%F 2>/dev/null)" = "$date" ] || fail "release date [$date]"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  expected=$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)
else  # configure writes the file again whenever the date in it changes
  expected=$(date -u -r "$build/packaging/$id.metainfo.xml" +%F)
fi
[ "$date" = "$expected" ] || fail "release date $date, not the build's $expected"
grep -q '<content_attribute id="money-purchasing">intense</content_attribute>' "$meta" || fail "content rating lacks money"
grep -q '<developer_name>' "$meta" || fail "metainfo names no developer"
grep -q '<url type="homepage">https://' "$meta" || fail "metainfo has no homepage URL"
[ ! -e "$prefix/bin/velquin-demo" ] || fail "the demonstration program is installed"
# The shipped client knows none of the demonstration's variables (auto sign-in with a password).
if grep -aqE 'VELQUIN_DEMO_|VELQUIN_SCREENSHOT_DIR' "$prefix/bin/velquin"; then fail "velquin reads demo variables"; fi

# The installed client answers --version and --help without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velquin" --version)" = "velquin $version" ] || fail "--version"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velquin" --help | grep -q -- '--config <file>' || fail "--help lacks --config"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velquin" --help | grep -q -- '--settings' || fail "--help lacks --settings"
grep -qx 'Exec=velquin --settings' "$prefix/share/applications/$id.desktop" || fail "the desktop entry has no settings action"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velquin" --no-such-option >/dev/null 2>&1
rc=$?
set -e
[ "$rc" = 2 ] || fail "an unknown option exits with $rc, not 2"
echo "installed tree complete and valid"
