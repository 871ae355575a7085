#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the whole suite again under the sanitizers,
# then the Windows build's tests under Wine. The presets make every warning an error, here as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# The end-to-end tests drive real windows by timing a person would never beat; they run after the
# rest (the packaging test builds the program twice) and a few at a time, so a busy machine does
# not make them race their own servers.
e2e_jobs=$((jobs < 4 ? jobs : 4))
run_tests() {
  ctest --preset "$1" -j"$jobs" -LE e2e
  ctest --preset "$1" -j"$e2e_jobs" -L e2e
}

# The windows tree is configured first: the lint reads its compile commands.
cmake --preset windows >/dev/null
for preset in debug sanitize; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  [ "$preset" = debug ] && bash scripts/lint.sh
  echo "== $preset: tests"
  run_tests "$preset"
done

echo "== windows: build"
cmake --build --preset windows -j"$jobs"
echo "== windows: tests under Wine"
ctest --preset windows -j"$jobs"
