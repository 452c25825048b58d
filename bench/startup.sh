#!/usr/bin/env bash
# Cold start to the first painted LoginWindow, and peak RSS, beside a minimal Qt 6 widgets program
# built the same way (the floor). Offscreen and, when xvfb-run is there, under Xvfb.
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default build/release, 15 runs; the median is printed)
# The client ends right after its first paint with VELQUIN_EXIT_AFTER_SHOWN=1; its start-up requests
# go to a refused local port, so no network time is counted.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/release}
RUNS=${2:-15}
CLIENT=$BUILD/src/velquin
FLOOR=$BUILD/bench/minimal_qt
for exe in "$CLIENT" "$FLOOR"; do
  [ -x "$exe" ] || { echo "missing $exe (build with benchmarks on)" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -m 0700 "$WORK/xdg"
cat >"$WORK/velquin.ini" <<INI
[server]
address=127.0.0.1
account_port=1
[update]
host=127.0.0.1:1
[contact]
service_qq=800012345
[storage]
settings_root=$WORK/settings
INI

measure() {  # PLATFORM: prints "median_ms peak_rss_kb" for the client and the floor
  XDG_RUNTIME_DIR="$WORK/xdg" VELQUIN_EXIT_AFTER_SHOWN=1 python3 - "$RUNS" "$CLIENT" "$FLOOR" "$WORK/velquin.ini" <<'PY'
import os, statistics, sys, time
runs, client, floor, config = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def one(argv):
    start = time.perf_counter()
    pid = os.spawnv(os.P_NOWAIT, argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed with {status}")
    return elapsed, usage.ru_maxrss
for name, argv in (("client", [client, "--config", config]), ("floor", [floor])):
    one(argv)  # warm the page cache: "cold" means a new process, not an empty cache
    samples = [one(argv) for _ in range(runs)]
    print(name, round(statistics.median(s[0] for s in samples), 1), max(s[1] for s in samples))
PY
}

report() {  # LABEL then the lines of measure
  local label=$1 c_ms c_kb f_ms f_kb
  read -r _ c_ms c_kb
  read -r _ f_ms f_kb
  python3 - "$label" "$c_ms" "$c_kb" "$f_ms" "$f_kb" <<'PY'
import sys
label, c_ms, c_kb, f_ms, f_kb = sys.argv[1], *map(float, sys.argv[2:])
print(f"{label:10} client {c_ms:7.1f} ms {c_kb/1024:6.1f} MB | floor {f_ms:7.1f} ms {f_kb/1024:6.1f} MB"
      f" | ratio time {c_ms/f_ms:4.2f}x  rss {c_kb/f_kb:4.2f}x")
PY
}

echo "start-up to the first painted window, median of $RUNS runs; peak RSS the largest"
QT_QPA_PLATFORM=offscreen measure | report offscreen
if command -v xvfb-run >/dev/null; then
  export -f measure
  export RUNS CLIENT FLOOR WORK
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb bash -c measure | report xvfb
fi
