#!/usr/bin/env bash
# The Windows client's start under Wine to its first painted sign-in window (VELQUIN_EXIT_AFTER_SHOWN=1),
# whole process, with a warm wineserver: offscreen, and the windows platform on an X display
# (Xvfb when none is set).
#   bench/wine_startup.sh [BUILD_DIR] [RUNS]      (default build/windows, 7 runs; median, min, max)
set -euo pipefail
# One X display for the whole run: Wine's desktop process keeps the display of the prefix's first program.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/windows}
RUNS=${2:-7}
CLIENT=$BUILD/src/velquin.exe
[ -f "$CLIENT" ] || { echo "missing $CLIENT (./dev build --preset windows)" >&2; exit 1; }
WORK=$(mktemp -d "$ROOT/.run/wine-startup.XXXXXX")
export WINEPREFIX=$WORK/wine WINEDEBUG=-all VELQUIN_WINE_SHIPPED=1 VELQUIN_EXIT_AFTER_SHOWN=1
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/fonts"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WORK/fonts/"
. "$ROOT/bench/support/refused_config.sh"
write_refused_config "$WORK/velquin.ini" "$WORK/settings"
LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1
setsid sh -c 'wineserver -p 600' </dev/null >/dev/null 2>&1 &
cat >"$WORK/measure.py" <<'PY'
import statistics, subprocess, sys, time
label, runs, argv = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
def one():
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdin=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000
one()  # the page cache and the wineserver warm
t = [one() for _ in range(runs)]
print(f"{label:10} median {statistics.median(t):6.0f} ms  min {min(t):6.0f}  max {max(t):6.0f}  ({runs} runs)")
PY
RUN=("$ROOT/tools/wine-run" "$CLIENT" --config "$WORK/velquin.ini")
WINEQT_QPA_FONTDIR=$WORK/fonts python3 "$WORK/measure.py" offscreen "$RUNS" "${RUN[@]}" -platform offscreen
python3 "$WORK/measure.py" windows "$RUNS" "${RUN[@]}"
