#!/usr/bin/env bash
# Builds the release program if needed and measures it beside the two peers with the shared harness.
#
#   bench/run-harness.sh [-r RUNS] [-n MOTIONS] [-R RATE] [-i IDLE_S] [EXTRA_CMD...]
#   LETTERBOARD_HARNESS=/path/to/run.sh overrides where the harness is (default: ../shared/bench/run.sh
#   beside the repository).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
harness=${LETTERBOARD_HARNESS:-$root/../shared/bench/run.sh}
[ -x "$harness" ] || { echo "no harness at $harness (set LETTERBOARD_HARNESS)" >&2; exit 1; }

"$root/scripts/deps.sh"
cd "$root"
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build/release -j8 --target letterboard >/dev/null

# Options first, then any further commands to compare (the harness runs each as sh -c "exec CMD").
opts=()
while [ $# -gt 0 ]; do
    case $1 in
        -r | -n | -R | -i) opts+=("$1" "$2"); shift 2 ;;
        -[rnRi]?*) opts+=("$1"); shift ;;
        *) break ;;
    esac
done
exec "$harness" "${opts[@]}" "$root/build/release/app/letterboard" @xlib @tk "$@"
