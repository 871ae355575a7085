#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the whole suite again under the sanitizers,
# then the Windows build's tests under Wine. The presets make every warning an error, here as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# The windows tree is configured first: the lint reads its compile commands.
cmake --preset windows >/dev/null
for preset in debug sanitize; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  [ "$preset" = debug ] && bash scripts/lint.sh
  echo "== $preset: tests"
  ctest --preset "$preset" -j"$jobs"
done

echo "== windows: build"
cmake --build --preset windows -j"$jobs"
echo "== windows: tests under Wine"
ctest --preset windows -j"$jobs"
