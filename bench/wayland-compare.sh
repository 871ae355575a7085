#!/usr/bin/env bash
# Programs on one Wayland compositor, compared: weston's x11 back end in a private Xvfb, each
# program started with only WAYLAND_DISPLAY, trials interleaved (A B A B ...). Per trial: the time
# from the start to its first frame on the output (weston repaints at 60 Hz, so +-17 ms), peak RSS,
# and the program's and weston's CPU for 1000 motion events of a drag (the shared harness's xbench
# sends them through XTEST on the Xvfb and checks the tile moved exactly).
#
#   bench/wayland-compare.sh [-r RUNS] [-n MOTIONS] CMD [CMD...]
#   (default CMD: the release build's program)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=5 MOTIONS=1000
while getopts r:n: opt; do
  case $opt in r) RUNS=$OPTARG ;; n) MOTIONS=$OPTARG ;; *) sed -n '2,9p' "$0" >&2; exit 2 ;; esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || set -- "$PWD/build/release/app/letterboard"
HARNESS=${LETTERBOARD_HARNESS_DIR:-$PWD/../../shared/bench}
[ -d "$HARNESS" ] || HARNESS=/work/shared/bench
WORK=$(mktemp -d)
make -s -C "$HARNESS" BUILD="$WORK/build" "$WORK/build/xbench"
XB=$WORK/build/xbench

# Only what this script started is ever ended, each by its PID.
XVFB_PID= WESTON_PID= PROG_PID=
cleanup() {
  for p in $PROG_PID $WESTON_PID $XVFB_PID; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 500); do [ -s "$WORK/display" ] && break; sleep 0.01; done
export DISPLAY=:$(cat "$WORK/display")
mkdir -m 700 "$WORK/runtime"
cat >"$WORK/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff203040
background-image=/nonexistent
panel-position=none
locking=false
animation=none
startup-animation=none
INI
XDG_RUNTIME_DIR=$WORK/runtime weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
  --socket=wayland-bench --config="$WORK/weston.ini" >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
for _ in $(seq 500); do [ -S "$WORK/runtime/wayland-bench" ] && break; sleep 0.01; done
sleep 1  # its shell's background drawn

# Starts the program and prints "PID STARTUP_MS X Y W H" once the form's face shows on the
# output: the client area, the one box of its colour.
probe=$(cat <<'PY'
import ctypes, os, subprocess, sys, time
X = ctypes.CDLL("libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]
d = X.XOpenDisplay(None)
root = X.XDefaultRootWindow(d)
W, H = 1024, 768
face = b"\xf0\xf0\xf0"
def grab():
    p = X.XGetImage(d, root, 0, 0, W, H, 0xFFFFFFFF, 2)
    img = XImage.from_address(p)
    data = bytearray(ctypes.string_at(img.data, img.bytes_per_line * H))
    X.XFree(ctypes.c_void_p(img.data)); X.XFree(ctypes.c_void_p(p))
    data[3::4] = bytes(len(data) // 4)  # the unused byte of each pixel differs between clients
    return bytes(data), img.bytes_per_line
def face_box(data, bpl):
    run = (face + b"\0") * 200
    top = data.find(run)
    if top < 0: return None
    y0 = top // bpl
    rows = [y for y in range(y0, H) if data.find(run, y * bpl, (y + 1) * bpl) >= 0]
    y1 = rows[-1] + 1
    row = data[y0 * bpl:(y0 + 1) * bpl]
    xs = [x for x in range(W) if row[4 * x:4 * x + 3] == face]
    return xs[0], y0, xs[-1] + 1 - xs[0], y1 - y0
env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
env["WAYLAND_DISPLAY"] = "wayland-bench"
env["XDG_RUNTIME_DIR"] = sys.argv[1]
t0 = time.monotonic()
p = subprocess.Popen(["sh", "-c", "exec " + sys.argv[2]], env=env, stdout=subprocess.DEVNULL)
while True:
    box = face_box(*grab())
    if box: break
    if p.poll() is not None or time.monotonic() - t0 > 20:
        print(p.pid, -1, 0, 0, 0, 0); sys.exit(0)
t1 = time.monotonic()
time.sleep(0.3)  # the rest of the first frames
box = face_box(*grab())
print(p.pid, "%.1f" % ((t1 - t0) * 1000), *box, flush=True)
PY
)

TSV=$WORK/trials.tsv
for t in $(seq "$RUNS"); do
  i=0
  for cmd in "$@"; do
    i=$((i + 1))
    read -r PROG_PID STARTUP X Y W H < <(python3 -c "$probe" "$WORK/runtime" "$cmd")
    if [ "$STARTUP" = -1 ]; then echo "#$i trial $t: no board on the output" >&2; continue; fi
    # weston takes XTEST's pointer once it comes into its window from outside.
    xdotool mousemove 1200 1000 && sleep 0.1 && xdotool mousemove 1000 700 && sleep 0.2
    read -r CPU WCPU RATE SETTLE MOVED < <("$XB" drag "$PROG_PID" "$WESTON_PID" "$X" "$Y" "$W" "$H" "$MOTIONS" 1000)
    RSS=$(awk '/VmHWM/ { print $2 }' "/proc/$PROG_PID/status")
    kill "$PROG_PID"; PROG_PID=
    printf '%s\t%s\t%s\t%.1f\t%.2f\t%.2f\t%s\n' "$i" "$t" "$STARTUP" "$(echo "$RSS / 1024" | bc -l)" \
      "$(echo "$CPU / 1000000 * 1000 / $MOTIONS" | bc -l)" "$(echo "$WCPU / 1000000 * 1000 / $MOTIONS" | bc -l)" \
      "$MOVED" | tee -a "$TSV"
    sleep 0.3
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo "medians: program, startup ms, peak RSS MiB, program CPU ms / 1000 motions, weston CPU ms / 1000 motions, moved"
i=0
for cmd in "$@"; do
  i=$((i + 1))
  med() { awk -v i="$i" -v c="$1" -F'\t' '$1 == i { print $c }' "$TSV" | sort -g | awk '{ a[NR] = $1 } END { print NR ? a[int((NR + 1) / 2)] : "NA" }'; }
  moved=$(awk -v i="$i" -F'\t' '$1 == i { n++; m += $7 } END { printf "%d of %d", m, n }' "$TSV")
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$cmd" "$(med 3)" "$(med 4)" "$(med 5)" "$(med 6)" "$moved"
done
