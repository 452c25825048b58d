#!/usr/bin/env bash
# How long "退出用户端" takes to end the client, with N numbers polling against a server that holds every
# poll request open: from the press of 确定 to the main window gone from the X server (unmapped or
# destroyed) and to the process gone, for N = 0, 1, 16, under Xvfb.
#   bench/client_exit.sh [BUILD_DIR] [RUNS]       (default build/dev, 7 runs per N; medians and worst)
# With the windows preset's folder (build/windows) the Windows client runs under Wine, offscreen (it has
# no X window to watch there: the process alone is timed, Wine's own end of a process included); the
# simulator and the signing tool are the dev build's.
# The client is velquin-demo (the client with a sign-in of its own; VELQUIN_DEMO_EXIT_BENCH=N makes it take
# the numbers, say when their poll is under way and press exit when told, src/demo/ExitBench.h); the
# simulator holds the replies (the stall fault on yh_qm), its SMS never arrive by themselves.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/dev}
RUNS=${2:-7}
DEMO=$BUILD/src/velquin-demo TOOLS=$BUILD/sim SHIPPED=$BUILD/src/velquin WINE=
if [ -x "$BUILD/src/velquin-demo.exe" ]; then
  DEMO=$BUILD/src/velquin-demo.exe TOOLS=$ROOT/build/dev/sim SHIPPED=$BUILD/src/velquin.exe WINE=1
fi
for exe in "$DEMO" "$TOOLS/velquin-sim" "$TOOLS/velquin-sign-package"; do
  [ -x "$exe" ] || { echo "missing $exe" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed" >&2; exit 1; }

WORK=$(mktemp -d)
SIM_PID=
cleanup() { [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir -m 0700 "$WORK/xdg"
cfg=$WORK/velquin.ini
"$TOOLS/velquin-sign-package" keygen "$WORK/update.key" "$WORK/update.pub" >/dev/null
mkdir -p "$WORK/update"
version=$(sed -n 's/^project(Velquin VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
"$TOOLS/velquin-sign-package" make-update --out "$WORK/update" --version "$version" \
  --secret "$WORK/update.key" "$SHIPPED" >/dev/null
bash "$ROOT/sim/make-test-ca.sh" "$WORK/ca" >/dev/null 2>&1
"$TOOLS/velquin-sim" --seed "$ROOT/sim/seed.ini" --free-ports --ports-out "$cfg.ports" \
  --update-dir "$WORK/update" --segment-cert-dir "$WORK/ca" --sms-delay -1 >"$WORK/sim.log" 2>&1 &
SIM_PID=$!
for _ in $(seq 1 200); do [ -s "$cfg.ports" ] && break; sleep 0.05; done
[ -s "$cfg.ports" ] || { echo "simulator did not start" >&2; exit 1; }
path() { if [ -n "$WINE" ]; then winepath -w "$1"; else printf '%s\n' "$1"; fi; }
if [ -n "$WINE" ]; then
  export WINEPREFIX=$WORK/wine WINEDEBUG=-all
  wineboot -i >/dev/null 2>&1
  mkdir -p "$WORK/fonts"
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WORK/fonts/"
  export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR
  WINEQT_QPA_FONTDIR=$(winepath -w "$WORK/fonts")
fi
{
  # Schannel matches no IP address against a certificate: the segment service by its certificate's name.
  section=
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
      \[*\]) section=$line ;;
      ca_file=*) line="ca_file=$(path "${line#ca_file=}")" ;;
      host=127.0.0.1:*) [ -n "$WINE" ] && [ "$section" = "[segment]" ] && line="host=localhost:${line#host=127.0.0.1:}" ;;
    esac
    printf '%s\n' "$line"
  done <"$cfg.ports"
  printf '\n[update]\npublic_key=%s\n' "$(cat "$WORK/update.pub")"
  printf '\n[contact]\nservice_qq=800012345\nforum_url=http://127.0.0.1/\n'
  printf '\n[storage]\nsettings_root=%s\n' "$(path "$WORK/data")"
} >"$cfg"
chmod 600 "$cfg"
control=$(sed -n 's/^control_port=//p' "$cfg")

cat >"$WORK/measure.py" <<'PY'
import ctypes, os, select, statistics, subprocess, sys, time, urllib.request
demo, config, control, runs, wine = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
for f in ("XSync", "XSelectInput", "XConnectionNumber", "XPending", "XNextEvent"):
    getattr(x11, f).argtypes = [ctypes.c_void_p] + {"XSync": [ctypes.c_int], "XSelectInput": [ctypes.c_ulong, ctypes.c_long],
                                                   "XNextEvent": [ctypes.c_void_p]}.get(f, [])
# The client's steady clock: CLOCK_MONOTONIC on Linux; under Wine QueryPerformanceCounter, which Wine
# takes from CLOCK_MONOTONIC_RAW (the two drift apart by NTP's corrections: 0.2 s after nine hours here).
def now():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW if wine else time.CLOCK_MONOTONIC)
STRUCTURE_NOTIFY, DESTROY_NOTIFY, UNMAP_NOTIFY = 1 << 17, 17, 18
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")

def sim(method, path):
    urllib.request.urlopen(urllib.request.Request(f"http://127.0.0.1:{control}{path}", data=b"" if method == "POST" else None,
                                                  method=method)).read()

def one(numbers):
    sim("POST", "/control/reset")
    sim("POST", "/control/fault?method=yh_qm&mode=stall")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", VELQUIN_DEMO_AUTOLOGIN="demo01:demo123456",
               VELQUIN_DEMO_EXIT_BENCH=str(numbers))
    argv = [wine, demo, "--config", config] if wine else [demo, "--config", config]
    child = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    line = child.stdout.readline().split()
    if not line or line[0] != b"ready":
        child.kill()
        sys.exit(f"the client did not get ready ({numbers} numbers)")
    while numbers and urllib.request.urlopen(f"http://127.0.0.1:{control}/control/stalled").read().strip() == b"0":
        time.sleep(0.01)  # the row says 读取中 a moment before its request leaves
    if not wine:
        x11.XSelectInput(display, int(line[1]), STRUCTURE_NOTIFY)
        x11.XSync(display, 0)
    pidfd = os.pidfd_open(child.pid)
    child.stdin.write(b"go\n")
    child.stdin.flush()
    line = child.stdout.readline().split()
    if not line or line[0] != b"press":
        sys.exit("the client did not press exit")
    pressed = int(line[1])
    unmapped = 0 if wine else None
    gone = None
    event = (ctypes.c_long * 24)()
    xfd = x11.XConnectionNumber(display)
    while unmapped is None or gone is None:
        while unmapped is None and x11.XPending(display):
            x11.XNextEvent(display, event)
            if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] in (UNMAP_NOTIFY, DESTROY_NOTIFY):
                unmapped = now()
        ready, _, _ = select.select([xfd, pidfd], [], [], 10)
        if not ready:
            child.kill()
            sys.exit("the client did not end within 10 s")
        if pidfd in ready and gone is None:
            gone = now()
    child.wait()
    os.close(pidfd)
    while x11.XPending(display):
        x11.XNextEvent(display, event)
    return (unmapped - pressed) / 1e6 if unmapped else 0.0, (gone - pressed) / 1e6

print(f"press of 确定 on 退出用户端 to the window gone and to the process gone, {runs} runs each, ms")
for numbers in (0, 1, 16):
    results = [one(numbers) for _ in range(runs)]
    w, p = [r[0] for r in results], [r[1] for r in results]
    window = "" if wine else f"window median {statistics.median(w):6.1f} worst {max(w):6.1f}, "
    print(f"{numbers:2} numbers polling: {window}process median {statistics.median(p):6.1f} worst {max(p):6.1f}",
          flush=True)
PY

export XDG_RUNTIME_DIR="$WORK/xdg"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$WORK/measure.py" "$DEMO" "$(path "$cfg")" "$control" "$RUNS" \
  "${WINE:+$ROOT/tools/wine-run}"
