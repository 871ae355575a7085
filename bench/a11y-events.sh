#!/usr/bin/env bash
# What a screen reader costs a drag: the program on a private Xvfb with a private session bus whose
# accessibility is switched on and a pyatspi client listening to object:bounds-changed, a tile
# dragged through XTEST (xdotool) in STEPS motion events. Per run: the events the client received,
# events per motion, and the program's CPU time over the drag.
#
#   bench/a11y-events.sh [-r RUNS] [-n STEPS] [PROGRAM]   (default PROGRAM: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=5 STEPS=200
while getopts r:n: opt; do
  case $opt in r) RUNS=$OPTARG ;; n) STEPS=$OPTARG ;; *) sed -n '2,7p' "$0" >&2; exit 2 ;; esac
done
shift $((OPTIND - 1))
PROGRAM=${1:-$PWD/build/release/app/letterboard}
CLIENT=$PWD/tests/e2e/atspi_client.py
WORK=$(mktemp -d)

# Only what this script started is ever ended, each by its PID.
XVFB_PID= BUS_PID= LAUNCHER_PID= PROG_PID= WATCH_PID=
cleanup() {
  for p in $WATCH_PID $PROG_PID $LAUNCHER_PID $BUS_PID $XVFB_PID; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 500); do [ -s "$WORK/display" ] && break; sleep 0.01; done
export DISPLAY=:$(cat "$WORK/display")
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" 2>"$WORK/bus.log" &
BUS_PID=$!
for _ in $(seq 500); do [ -S "$WORK/bus" ] && break; sleep 0.01; done
/usr/libexec/at-spi-bus-launcher >"$WORK/launcher.log" 2>&1 &
LAUNCHER_PID=$!
for _ in $(seq 500); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
  sleep 0.02
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null

echo "run events motions events/motion program-cpu-ms"
for run in $(seq "$RUNS"); do
  "$PROGRAM" >"$WORK/prog.log" 2>&1 &
  PROG_PID=$!
  # Registered and painted: the client finds it in the tree.
  /usr/bin/python3 "$CLIENT" tree "$PROG_PID" >"$WORK/tree.txt"
  X=$(awk '/^frame/{print $(NF-3)}' "$WORK/tree.txt") Y=$(awk '/^frame/{print $(NF-2)}' "$WORK/tree.txt")
  /usr/bin/python3 -u "$CLIENT" watch "$PROG_PID" 1.0 >"$WORK/events.txt" 2>&1 &
  WATCH_PID=$!
  for _ in $(seq 500); do grep -q ready "$WORK/events.txt" && break; sleep 0.01; done
  # Tile 1, 15 px into it, one pixel a step across and down, so every motion moves it.
  xdotool mousemove $((X + 14)) $((Y + 20)) mousedown 1
  before=$(cpu_ticks "$PROG_PID")
  for i in $(seq "$STEPS"); do xdotool mousemove $((X + 14 + i)) $((Y + 20 + i / 2)); done
  xdotool mouseup 1
  wait "$WATCH_PID" || true
  WATCH_PID=
  after=$(cpu_ticks "$PROG_PID")
  events=$(grep -c '^bounds ' "$WORK/events.txt" || true)
  hz=$(getconf CLK_TCK)
  awk -v r="$run" -v e="$events" -v n="$STEPS" -v c=$((after - before)) -v hz="$hz" \
    'BEGIN { printf "%d %d %d %.3f %.0f\n", r, e, n, e / n, c * 1000 / hz }'
  kill "$PROG_PID"
  wait "$PROG_PID" 2>/dev/null || true
  PROG_PID=
done
