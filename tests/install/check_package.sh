#!/usr/bin/env bash
# Builds the .deb from a build tree, reads its control fields and installs it with dpkg into a scratch
# root, then runs the installed client.
#   check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/packages" --config CPackConfig.cmake >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/packages/velquin_*.deb)
[ "$(dpkg-deb --field "$deb" Package)" = velquin ] || fail "package name"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "version is not $version"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Each alternative group of Depends as one line, names without versions.
groups=$(echo "$depends" | tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/[[:space:]]+//g')
need() { echo "$groups" | grep -qE "(^|\|)$1(\||$)" || fail "Depends lacks $1"; }
need libqt6widgets6
need libqt6dbus6
need libsodium23
need libmariadb3
need libsqlite3-0
need libzip4
need libcurl4
need ca-certificates
need fonts-wqy-microhei
need fonts-liberation
need qt6-translations-l10n
contents=$(dpkg-deb --contents "$deb")
echo "$contents" | grep -q ' \./usr/bin/velquin$' || fail "no /usr/bin/velquin"
if echo "$contents" | grep -qE 'velquin-demo|velquin-sim'; then fail "a demonstration program is packaged"; fi

# dpkg -i into an empty root: the files land where the package says; the libraries are the host's.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log=/dev/null -i "$deb" \
  >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
[ "$(dpkg --root="$root" -s velquin | sed -n 's/^Status: //p')" = "install ok installed" ] || fail "not installed"
for f in usr/bin/velquin usr/share/applications/io.github.velquin.Velquin.desktop \
  usr/share/metainfo/io.github.velquin.Velquin.metainfo.xml usr/share/doc/velquin/velquin.ini.example \
  usr/share/icons/hicolor/48x48/apps/io.github.velquin.Velquin.png; do
  [ -e "$root/$f" ] || fail "installed tree lacks /$f"
done
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/velquin" --version)" = "velquin $version" ] || fail "--version"
echo "package $(basename "$deb") installs and runs"
