#!/usr/bin/env bash
# The Windows client as users get it, under Wine in a Wine prefix of its own (never the run's, never
# ~/.wine), with nothing of the build's library prefix on the path:
#   check_windows_shipped.sh prefix DIR ZIP      a fresh Wine prefix in DIR/wine, the portable .zip unpacked
#                                                into DIR/portable (ctest's fixture for the steps below)
#   check_windows_shipped.sh end DIR             stops that prefix's wineserver and removes DIR
#   check_windows_shipped.sh install DIR SETUP VERSION FONTS
#                                                silent install, the installed client, the check for a
#                                                running client, uninstall keeping or removing the settings
#   check_windows_shipped.sh self-update DIR SETUP VERSION FONTS STAND_IN SIM_DIR
#                                                the installed client updates itself from the simulator's
#                                                update host and starts the new release from its folder
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
step=$1 dir=$2
shift 2
# tools/wine-run runs every Windows program (its defaults keep Wine's menu builder off the host's menus).
export WINEPREFIX=$dir/wine WINEDEBUG=-all VELQUIN_WINE_SHIPPED=1
unset DISPLAY WAYLAND_DISPLAY
KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velquin'
PIDS=()
trap 'for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
wine_run() { "$ROOT/tools/wine-run" "$@"; }
# A folder of the Wine user's, from its environment variable. Wine's first programs in a new prefix can
# still see the variable unset: asked again until it is there.
known_folder() {
  local value=""
  ask() { value=$(wine_run cmd /c echo "%$1%" | tr -d '\r'); [[ "$value" == [A-Za-z]:\\* ]]; }
  waits_for 30 ask "$1" || fail "Wine's %$1% is '$value'"
  unix_path "$value"
}
unix_path() { winepath -u "$1" 2>/dev/null; }
windows_path() { winepath -w "$1" 2>/dev/null; }
# waits_for SECONDS TEST...: true once TEST holds, false when it still fails after SECONDS.
waits_for() {
  local bound=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$bound" ] || return 1
    sleep 0.2
  done
}
gone() { [ ! -e "$1" ]; }
listing() { (cd "$1" && find . | LC_ALL=C sort); }

places() {
  local localApp roaming
  localApp=$(known_folder LOCALAPPDATA)
  roaming=$(known_folder APPDATA)
  installed=$localApp/Programs/Velquin
  settings="$roaming/Velquin"
  shortcut="$roaming/Microsoft/Windows/Start Menu/Programs/Velquin 接码客户端.lnk"
  settingsShortcut="$roaming/Microsoft/Windows/Start Menu/Programs/Velquin 接码客户端 设置.lnk"
}

silent_install() {
  wine_run "$1" /S || fail "the silent install ended with $?"
  [ -f "$installed/velquin.exe" ] || fail "no velquin.exe in $installed"
}

# The uninstaller copies itself aside and returns at once; the copy removes the folder.
silent_uninstall() {
  wine_run "$installed/uninstall.exe" /S "$@" || fail "the uninstaller ended with $?"
  waits_for 60 gone "$installed" || fail "$installed is still there: $(listing "$installed" | tr '\n' ' ')"
  ! wine_run reg query "$KEY" >/dev/null 2>&1 || fail "the uninstall entry is still under HKCU"
  [ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
  [ ! -e "$settingsShortcut" ] || fail "the Start-menu settings entry is still there"
}

case "$step" in
prefix)
  zip=$1
  rm -rf "$dir"
  mkdir -p "$dir/portable" "$WINEPREFIX"
  # One wineserver for all the steps, detached: one that inherits ctest's pipes keeps ctest waiting.
  setsid wineserver -p 900 </dev/null >/dev/null 2>&1 || fail "cannot start a wineserver for $WINEPREFIX"
  wine_run wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log"; fail "wineboot"; }
  (cd "$dir/portable" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
  [ -f "$dir/portable/Velquin/velquin.exe" ] || fail "the .zip has no Velquin/velquin.exe"
  ;;

end)
  wineserver -k 2>/dev/null || true
  rm -rf "$dir"
  ;;

install)
  setup=$1 version=$2 fonts=$3
  places
  portable=$dir/portable/Velquin
  for settingsAfter in kept removed; do
    echo "-- install, then uninstall with the settings $settingsAfter"
    silent_install "$setup"
    # Exactly the portable folder's files, and the uninstaller.
    [ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
    diff -r -x uninstall.exe "$portable" "$installed" >&2 || fail "the installed files are not the .zip's"
    [ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
    [ -f "$settingsShortcut" ] || fail "no Start-menu settings entry at $settingsShortcut"
    # A .lnk holds its arguments in UTF-16: without the zero bytes they read as ASCII.
    tr -d '\000' <"$settingsShortcut" | grep -qa -- '--settings' \
      || fail "the settings entry does not pass --settings"
    # reg prints in the console's code page, 936 under tools/wine-run.
    entry=$(wine_run reg query "$KEY" | iconv -f GBK -t UTF-8 | tr -d '\r') || fail "no uninstall entry under HKCU"
    for want in "DisplayVersion    REG_SZ    $version" "InstallLocation    REG_SZ    $(windows_path "$installed")" \
      "DisplayName    REG_SZ    Velquin 接码客户端" "QuietUninstallString    REG_SZ    \"$(windows_path "$installed")\\uninstall.exe\" /S"; do
      grep -qF "$want" <<<"$entry" || fail "the uninstall entry lacks '$want': $entry"
    done
    out=$(cd "$installed" && wine_run ./velquin.exe --version | tr -d "\r") || fail "installed velquin.exe --version ended with $?"
    [ "$out" = "velquin $version" ] || fail "installed velquin.exe --version said '$out'"

    # The user's configuration, and the settings the client keeps beside it from its first start on.
    mkdir -p "$settings"
    printf '[server]\naddress=127.0.0.1\naccount_port=1\n[update]\nhost=127.0.0.1:1\n[contact]\nservice_qq=800012345\n' \
      >"$settings/velquin.ini"
    settingsMade() { [ "$(find "$settings" -mindepth 1 | wc -l)" -gt 1 ]; }
    if [ "$settingsAfter" = kept ]; then
      # While a client runs from the folder, neither the installer nor the uninstaller touches it.
      (cd "$installed" && WINEQT_QPA_FONTDIR=$fonts exec "$ROOT/tools/wine-run" ./velquin.exe -platform offscreen) &
      client=$!
      PIDS+=("$client")
      waits_for 60 settingsMade || fail "the installed client did not start"
      rc=0; wine_run "$setup" /S || rc=$?
      [ "$rc" = 2 ] || fail "the installer went on beside a running client (exit $rc)"
      rc=0; wine_run "$installed/uninstall.exe" /S "_?=$(windows_path "$installed")" || rc=$?
      [ "$rc" = 2 ] || fail "the uninstaller went on beside a running client (exit $rc)"
      cmp -s "$portable/velquin.exe" "$installed/velquin.exe" || fail "velquin.exe was touched while running"
      [ -f "$installed/Qt6Core.dll" ] && [ -f "$installed/uninstall.exe" ] || fail "files went while it ran"
      kill "$client"
      wait "$client" 2>/dev/null || true
      # Once it has ended, the same installer goes through (over the installed copy).
      reinstalled() { wine_run "$setup" /S; }
      waits_for 30 reinstalled || fail "the installer still refuses after the client ended"
    else
      (cd "$installed" && VELQUIN_EXIT_AFTER_SHOWN=1 WINEQT_QPA_FONTDIR=$fonts wine_run ./velquin.exe -platform offscreen) \
        || fail "the installed client did not start to its sign-in window (exit $?)"
      settingsMade || fail "the client kept no settings in $settings"
    fi
    before=$(listing "$settings")

    if [ "$settingsAfter" = kept ]; then
      silent_uninstall
      [ "$(listing "$settings" 2>/dev/null)" = "$before" ] || fail "the uninstall changed the settings in $settings"
    else
      silent_uninstall /REMOVESETTINGS
      [ ! -e "$settings" ] || fail "/REMOVESETTINGS left $settings"
    fi
  done
  echo "installed, run, refused beside a running client, uninstalled with the settings kept and removed"
  ;;

self-update)
  setup=$1 version=$2 fonts=$3 standIn=$4 simDir=$5
  places
  portable=$dir/portable/Velquin
  work=$dir/self-update
  rm -rf "$work"
  mkdir -p "$work/host"
  silent_install "$setup"

  # The update host offers a newer release signed with this run's key: the stand-in as velquin.exe.
  next=$version.1
  "$simDir/velquin-sign-package" keygen "$work/update.key" "$work/update.pub" >/dev/null
  "$simDir/velquin-sign-package" make-update --out "$work/host" --version "$next" --secret "$work/update.key" \
    "velquin.exe=$standIn" >/dev/null
  "$simDir/velquin-sim" --seed "$ROOT/sim/seed.ini" --free-ports --ports-out "$work/ports" \
    --update-dir "$work/host" >"$work/sim.log" 2>&1 &
  PIDS+=($!)
  listening() { grep -q '^host=' "$work/ports" 2>/dev/null; }
  waits_for 30 listening || { cat "$work/sim.log"; fail "the simulator did not start"; }
  mkdir -p "$settings"
  { cat "$work/ports"; printf '\n[update]\npublic_key=%s\n[contact]\nservice_qq=800012345\n' "$(cat "$work/update.pub")"; } \
    >"$settings/velquin.ini"

  report=$work/started.txt
  rc=0
  (cd "$installed" && VELQUIN_STAND_IN_REPORT=$(windows_path "$report") WINEQT_QPA_FONTDIR=$fonts \
    timeout 120 "$ROOT/tools/wine-run" ./velquin.exe -platform offscreen) || rc=$?
  [ "$rc" = 0 ] || fail "the client ended with $rc (124: it was still running after 120 s)"
  reported() { [ -f "$report" ]; }
  waits_for 60 reported || fail "the new release was not started"
  [ "$(sed -n 1p "$report" | tr -d '\r')" = "$(windows_path "$installed")\\velquin.exe" ] \
    || fail "another program was started: $(cat "$report")"
  echo "started by the update: $(sed -n 2p "$report" | tr -d '\r')"
  cmp -s "$standIn" "$installed/velquin.exe" || fail "velquin.exe is not the new release"
  # The running executable was renamed aside to make room; the next start of a real client deletes it.
  if [ -e "$installed/velquin.exe.gx" ]; then
    echo "the previous release waits as velquin.exe.gx"
    cmp -s "$portable/velquin.exe" "$installed/velquin.exe.gx" || fail "velquin.exe.gx is not the previous release"
  fi
  leftovers=$(diff <(listing "$portable") <(listing "$installed") | grep '^>' | grep -vE '^> \./(uninstall\.exe|velquin\.exe\.gx)$' || true)
  [ -z "$leftovers" ] || fail "the update left files behind: $leftovers"
  silent_uninstall
  echo "updated from $version to $next in $installed and started the new release; uninstalled after it"
  ;;

*)
  sed -n '2,14p' "$0" >&2
  exit 2
  ;;
esac
