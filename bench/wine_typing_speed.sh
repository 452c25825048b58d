#!/usr/bin/env bash
# Time to type a 70-character Chinese SMS into a chat window on Windows, by each route (posted
# characters, keyboard input), under Wine on an X display (Xvfb unless DISPLAY is set), in a Wine prefix
# of its own.
#   bench/wine_typing_speed.sh [BUILD_DIR] [RUNS]      (default build/windows, 7 runs)
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/windows}
RUNS=${2:-7}
EXE=$BUILD/tests/wine/wine_typing_speed.exe
[ -f "$EXE" ] || { echo "missing $EXE (./dev build --preset windows)" >&2; exit 1; }
mkdir -p "$ROOT/.run"
WORK=$(mktemp -d "$ROOT/.run/wine-typing.XXXXXX")
export WINEPREFIX=$WORK/wine WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1
"$ROOT/tools/wine-run" "$EXE" "$RUNS"
