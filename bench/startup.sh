#!/usr/bin/env bash
# Cold start to the first painted LoginWindow, and peak RSS, beside a minimal Qt 6 widgets program
# built the same way (the floor), offscreen and, when xvfb-run is there, under Xvfb. A second floor
# adds one caption, edit box and button, to show what text (fontconfig, FreeType, a CJK font) costs.
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default build/release, 21 runs; medians, largest RSS)
# The client ends right after its first paint with VELQUIN_EXIT_AFTER_SHOWN=1. Its start-up runs
# after that paint; the configuration points its requests at a refused local port anyway.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/release}
RUNS=${2:-21}
CLIENT=$BUILD/src/velquin
FLOOR=$BUILD/bench/minimal_qt
for exe in "$CLIENT" "$FLOOR"; do
  [ -x "$exe" ] || { echo "missing $exe (build with benchmarks on)" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "python3 is needed to time the runs" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -m 0700 "$WORK/xdg"
. "$ROOT/bench/support/refused_config.sh"
write_refused_config "$WORK/velquin.ini" "$WORK/settings"

cat >"$WORK/measure.py" <<'PY'
import os, statistics, sys, time
label, runs, client, floor, config = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
def one(argv):
    start = time.perf_counter()
    pid = os.spawnv(os.P_NOWAIT, argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    return (time.perf_counter() - start) * 1000, usage.ru_maxrss / 1024
programs = [("client", [client, "--config", config]), ("floor", [floor]), ("text floor", [floor, "--text"])]
for _, argv in programs:
    one(argv)  # a new process each time, with the page cache warm
results = {name: [] for name, _ in programs}
for _ in range(runs):  # interleaved, so that a busy moment hits all three alike
    for name, argv in programs:
        results[name].append(one(argv))
figures = {name: (statistics.median(s[0] for s in r), max(s[1] for s in r)) for name, r in results.items()}
c_ms, c_mb = figures["client"]
for name in ("client", "floor", "text floor"):
    ms, mb = figures[name]
    ratio = "" if name == "client" else f"   client/{name}: time {c_ms / ms:4.2f}x, RSS {c_mb / mb:4.2f}x"
    print(f"{label:10} {name:10} {ms:7.1f} ms {mb:6.1f} MB{ratio}")
PY

export XDG_RUNTIME_DIR="$WORK/xdg" VELQUIN_EXIT_AFTER_SHOWN=1
MEASURE=(python3 "$WORK/measure.py")
echo "start-up to the first painted window: median of $RUNS runs; peak RSS: the largest"
QT_QPA_PLATFORM=offscreen "${MEASURE[@]}" offscreen "$RUNS" "$CLIENT" "$FLOOR" "$WORK/velquin.ini"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "${MEASURE[@]}" xvfb "$RUNS" "$CLIENT" "$FLOOR" "$WORK/velquin.ini"
fi
