#!/usr/bin/env bash
# Receive tab with 16 waiting numbers under real pacing: the window thread's worst stall (gaps of a
# 10 ms timer) and the process's CPU while the poller and the location worker run.
# With "both" the send tab runs beside it (its favourites loader and its result worker); with "history"
# both record into a local history, and the cost of each record call on the window thread is printed.
# Usage: bench/reception_stall.sh BUILD_DIR [SECONDS] [both] [history]
set -euo pipefail
build=${1:?build folder}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_QPA_PLATFORM=offscreen "$build/bench/reception_stall" "${2:-30}" "${@:3}"
