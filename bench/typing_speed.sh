#!/usr/bin/env bash
# Time to type a 70-character Chinese SMS into a chat window, under Xvfb unless DISPLAY is set.
#   bench/typing_speed.sh [BUILD_DIR] [RUNS]      (default build/release, 7 runs)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/release}
RUNS=${2:-7}
EXE=$BUILD/bench/typing_speed
[ -x "$EXE" ] || { echo "missing $EXE (build with benchmarks and tests on)" >&2; exit 1; }
if [ -n "${DISPLAY:-}" ]; then
  exec "$EXE" "$RUNS"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$EXE" "$RUNS"
