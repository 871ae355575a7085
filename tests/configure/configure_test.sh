#!/usr/bin/env bash
# The program configures and builds with none of the tests' or benchmarks' packages: with them
# hidden, AUTO leaves those parts out and says why, and ON refuses, naming what to install.
# Usage: configure_test.sh SOURCE_DIR CMAKE
set -euo pipefail
source_dir=$1
cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
        -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2_ttf=ON)
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" -S "$source_dir" -B "$scratch/auto" -DCMAKE_BUILD_TYPE=Release "${hidden[@]}" >"$scratch/auto.log" 2>&1 ||
  { cat "$scratch/auto.log"; fail "the program does not configure without the tests' packages"; }
grep -q "The tests: not built, for want of libgtest-dev, libsdl2-dev, libsdl2-ttf-dev" "$scratch/auto.log" ||
  { cat "$scratch/auto.log"; fail "the configure output does not say why the tests are left out"; }
grep -q "The benchmarks: not built, for want of libbenchmark-dev" "$scratch/auto.log" ||
  { cat "$scratch/auto.log"; fail "the configure output does not say why the benchmarks are left out"; }
"$cmake" --build "$scratch/auto" --target letterboard -j4 >"$scratch/build.log" 2>&1 ||
  { tail -30 "$scratch/build.log"; fail "the program does not build without the tests' packages"; }

if "$cmake" -S "$source_dir" -B "$scratch/on" -DLETTERBOARD_TESTS=ON -DLETTERBOARD_BENCH=OFF "${hidden[@]}" \
    >"$scratch/on.log" 2>&1; then
  fail "LETTERBOARD_TESTS=ON configured without GTest"
fi
grep -q "The tests need libgtest-dev, libsdl2-dev, libsdl2-ttf-dev" "$scratch/on.log" ||
  { cat "$scratch/on.log"; fail "the error does not name the missing packages"; }
echo "configures and builds without the tests' and benchmarks' packages"
