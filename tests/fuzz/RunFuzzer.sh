#!/usr/bin/env bash
# Runs one fuzzer for a bounded time over the committed seeds; new inputs go to a temporary corpus.
set -uo pipefail
fuzzer=$1 seeds=$2 findings=$3
seconds=${LETTERBOARD_FUZZ_SECONDS:-60}
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
"$fuzzer" "$work/corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$findings/" >"$work/log" 2>&1
status=$?
if [ $status -eq 0 ]; then
  grep -E 'INITED|DONE|^stat::' "$work/log"
else
  tail -n 60 "$work/log"
  echo "fuzzer failed ($status); the input is kept in $findings" >&2
fi
exit $status
