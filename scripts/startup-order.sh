#!/usr/bin/env bash
# Writes app/startup.order: the functions of the release program that a start on X and a drag of a
# letter across the others run, as callgrind sees them, which the release link lays out first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target letterboard >/dev/null

work=$(mktemp -d)
xvfb='' prog=''
cleanup() {
  for p in $prog $xvfb; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 500); do [ -s "$work/display" ] && break; sleep 0.01; done
[ -s "$work/display" ] || { echo "startup-order: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/callgrind" \
  build/release/app/letterboard 2>"$work/valgrind.log" &
prog=$!
win=$(timeout 120 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1)
[ -n "$win" ] || { echo "startup-order: the program showed no window" >&2; exit 1; }
sleep 5 # the first paint, and what the program does once it has painted
# The top letter, dragged down over the others (the tiles overlap) and across the form, a paint
# after each step.
moves=()
for y in $(seq 20 10 440); do moves+=(mousemove --window "$win" 20 "$y" sleep 0.05); done
for x in $(seq 40 20 440); do moves+=(mousemove --window "$win" "$x" 440 sleep 0.05); done
xdotool mousemove --window "$win" 20 20 mousedown 1 "${moves[@]}" mouseup 1
sleep 3
kill "$prog"
wait "$prog" 2>/dev/null || true
prog=''

# Each function with a cost of its own in the program's object; names that are no symbol (an address,
# valgrind's "(below main)") are left out.
{
  echo "# The functions a start on X and a drag of a letter run (scripts/startup-order.sh writes this"
  echo "# file), which the release link lays out first and side by side. A name the program no longer"
  echo "# has is a warning of the link's only: run the script again when the code has changed."
  awk '
    match($0, /^c?ob=\([0-9]+\)/) { id = substr($0, RSTART, RLENGTH); sub(/^c?ob=/, "", id)
                                    if (length($0) > RLENGTH) ob[id] = substr($0, RLENGTH + 2)
                                    if ($0 ~ /^ob=/) cur = ob[id]; next }
    match($0, /^c?fn=\([0-9]+\)/) { id = substr($0, RSTART, RLENGTH); sub(/^c?fn=/, "", id)
                                    if (length($0) > RLENGTH) fn[id] = substr($0, RLENGTH + 2)
                                    if ($0 ~ /^fn=/ && cur ~ /\/letterboard$/) ran[fn[id]] = 1; next }
    END { for (f in ran) if (f ~ /^[A-Za-z_][A-Za-z0-9_.$]*$/) print f }
  ' "$work/callgrind"* | LC_ALL=C sort
} >app/startup.order
echo "startup-order: $(grep -vc '^#' app/startup.order) functions in app/startup.order"
