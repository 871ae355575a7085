#!/usr/bin/env bash
# Profiles the release program under a private Xvfb: start-up and a drag under callgrind, the drag's
# system calls, and where the resident memory comes from. Results go to $OUT (default /tmp/letterboard-profile).
#
#   bench/profile.sh [MOTIONS]      (default 1000; the drag uses the shared harness's xbench injector)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shared=$(dirname "${LETTERBOARD_HARNESS:-$root/../shared/bench/run.sh}")
work=${BENCH_WORK:-${TMPDIR:-/tmp}/letterboard-bench}
out=${OUT:-${TMPDIR:-/tmp}/letterboard-profile}
motions=${1:-1000}
prog=$root/build/release/app/letterboard
xb=$work/build/xbench
mkdir -p "$out"
make -s -C "$shared" BUILD="$work/build"
[ -x "$prog" ] || { cmake --preset release >/dev/null && cmake --build "$root/build/release" -j8 --target letterboard >/dev/null; }

xvfb= app=
cleanup() { for p in $app $xvfb; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
rm -f "$out/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -br -nocursor -noreset 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
for _ in $(seq 500); do [ -s "$out/display" ] && break; sleep 0.01; done
export DISPLAY=:$(cat "$out/display")

# The program draws nothing to wait for from here, so a fixed pause stands in for "painted".
started() { xdotool search --sync --name Form1 >/dev/null; sleep "${1:-1}"; }
finish() { kill -TERM "$app"; wait "$app" 2>/dev/null || true; app=; }

echo "== start-up under callgrind" >&2
valgrind --tool=callgrind --callgrind-out-file="$out/startup.callgrind" "$prog" 2>"$out/startup.valgrind.log" &
app=$!; started 4; finish
callgrind_annotate --inclusive=yes "$out/startup.callgrind" 2>/dev/null | sed -n '20,60p' >"$out/startup.top.txt"

echo "== drag under callgrind (counting only from just before the press)" >&2
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/drag.callgrind" "$prog" 2>"$out/drag.valgrind.log" &
app=$!; started 4
callgrind_control -i on "$app" >/dev/null
"$xb" drag "$app" "$xvfb" 192 114 511 509 "$motions" 200 >"$out/drag.xbench.txt"
callgrind_control -i off "$app" >/dev/null; finish
callgrind_annotate "$out/drag.callgrind" 2>/dev/null | sed -n '20,50p' >"$out/drag.self.txt"
callgrind_annotate --inclusive=yes "$out/drag.callgrind" 2>/dev/null | sed -n '20,70p' >"$out/drag.top.txt"

echo "== drag system calls, memory map" >&2
"$prog" & app=$!; started 1
strace -c -f -p "$app" -o "$out/drag.syscalls.txt" & tracer=$!
sleep 0.5
"$xb" drag "$app" "$xvfb" 192 114 511 509 "$motions" 1000 >/dev/null
kill -INT "$tracer"; wait "$tracer" 2>/dev/null || true
awk '/^[0-9a-f]+-[0-9a-f]+ /{n=$6} /^Rss:/{r[n]+=$2} END{for(n in r) printf "%6d kB %s\n", r[n], n}' \
    "/proc/$app/smaps" | sort -rn >"$out/rss.by-mapping.txt"
grep -E '^(VmHWM|RssAnon|RssFile|RssShmem)' "/proc/$app/status" >"$out/rss.txt"
awk '{print $6}' "/proc/$app/maps" | grep '\.so' | sort -u | wc -l >"$out/libraries.count"
finish
echo "results in $out" >&2
