#!/usr/bin/env bash
# Builds the program (release) and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --run-only
# A tree of its own without tests or benchmarks, so opening the program needs only what it links.
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DLETTERBOARD_TESTS=OFF -DLETTERBOARD_BENCH=OFF >/dev/null
cmake --build build/run -j"$(nproc)" --target letterboard >/dev/null
exec build/run/app/letterboard
