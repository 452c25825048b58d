#!/usr/bin/env bash
# The Windows client's start under Wine to its first painted sign-in window (VELQUIN_EXIT_AFTER_SHOWN=1),
# whole process, with a warm wineserver, beside the floor: minimal_qt.exe, a Qt widgets window of the same
# size built the same way and started from the same folder. Offscreen, and the windows platform on an X
# display (Xvfb when none is set). Runs alternate client and floor, so that a busy moment hits both alike;
# the ratio is the client's median over the floor's.
#   bench/wine_startup.sh [BUILD_DIR] [RUNS]      (default build/windows, 7 runs; median, min, max)
# The floor is built with benchmarks on: cmake -DVELQUIN_BENCH=ON build/windows.
set -euo pipefail
# One X display for the whole run: Wine's desktop process keeps the display of the prefix's first program.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/windows}
RUNS=${2:-7}
CLIENT=$BUILD/src/velquin.exe
FLOOR=$BUILD/src/minimal_qt.exe
for exe in "$CLIENT" "$FLOOR"; do
  [ -f "$exe" ] || { echo "missing $exe (./dev build --preset windows, with -DVELQUIN_BENCH=ON)" >&2; exit 1; }
done
mkdir -p "$ROOT/.run"
WORK=$(mktemp -d "$ROOT/.run/wine-startup.XXXXXX")
export WINEPREFIX=$WORK/wine WINEDEBUG=-all VELQUIN_WINE_SHIPPED=1 VELQUIN_EXIT_AFTER_SHOWN=1
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/fonts"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc /usr/share/fonts/truetype/liberation/LiberationSansNarrow-*.ttf \
  "$WORK/fonts/"
. "$ROOT/bench/support/refused_config.sh"
write_refused_config "$WORK/velquin.ini" "$WORK/settings"
LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1
setsid sh -c 'wineserver -p 600' </dev/null >/dev/null 2>&1 &
cat >"$WORK/measure.py" <<'PY'
import shlex, statistics, subprocess, sys, time
label, runs = sys.argv[1], int(sys.argv[2])
programs = [(name, shlex.split(command)) for name, command in zip(("client", "floor"), sys.argv[3:])]
def one(argv):
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdin=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000
for _, argv in programs:
    one(argv)  # the page cache and the wineserver warm
times = {name: [] for name, _ in programs}
for _ in range(runs):
    for name, argv in programs:
        times[name].append(one(argv))
client_ms = statistics.median(times["client"])
for name, t in times.items():
    ratio = "" if name == "client" else f"   client/{name} {client_ms / statistics.median(t):4.2f}x"
    print(f"{label:9} {name:6} median {statistics.median(t):5.0f} ms  min {min(t):5.0f}  max {max(t):5.0f}{ratio}")
PY
measure() {
  local label=$1; shift
  local run; run=$(printf '%q ' "$ROOT/tools/wine-run")
  python3 "$WORK/measure.py" "$label" "$RUNS" "$run $(printf '%q ' "$CLIENT" --config "$WORK/velquin.ini" "$@")" \
    "$run $(printf '%q ' "$FLOOR" "$@")"
}
WINEQT_QPA_FONTDIR=$WORK/fonts measure offscreen -platform offscreen
measure windows
