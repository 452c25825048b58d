#!/bin/sh
# Runs a Windows test program on the X display that xvfb-run gave it, in a Wine prefix of its own: the
# run's warm wineserver serves the other programs without a display and must not serve this one.
#   run_on_display.sh EMULATOR PROGRAM [ARGS...]
set -u
emulator=$1; shift
WINEPREFIX="${WINEPREFIX:-$(dirname "$emulator")/../.run/wine}-display"
export WINEPREFIX
rm -rf "$WINEPREFIX"
LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1
"$emulator" "$@"
rc=$?
wineserver -k 2>/dev/null
rm -rf "$WINEPREFIX"
exit $rc
