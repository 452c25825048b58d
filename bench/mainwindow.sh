#!/usr/bin/env bash
# Main window under worker load: window-thread stall and memory, offscreen and under Xvfb, beside the
# memory floor of an empty Qt window. Usage: bench/mainwindow.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-60}
exe="$build/bench/mainwindow_stall"
[ -x "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
echo "-- offscreen"
QT_QPA_PLATFORM=offscreen "$exe" --floor
QT_QPA_PLATFORM=offscreen "$exe" --seconds "$seconds"
if command -v xvfb-run >/dev/null; then
  echo "-- Xvfb"
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$exe" --floor
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$exe" --seconds "$seconds"
fi
