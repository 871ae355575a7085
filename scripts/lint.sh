#!/usr/bin/env bash
# The code's form and its tidy checks; needs the compile_commands.json of the debug tree and of the
# windows tree for the Windows files, which only that tree builds (configuring it is enough).
set -euo pipefail
cd "$(dirname "$0")/.."
for tree in debug windows; do
  if [ ! -f "build/$tree/compile_commands.json" ]; then
    echo "lint: no build/$tree/compile_commands.json: configure it first (cmake --preset $tree)" >&2
    exit 1
  fi
done
echo "== clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "== clang-tidy"
# Every finding is an error (.clang-tidy), so clang-tidy's own status says whether it found one;
# a run that could not read a file fails too, whatever it printed.
out=build/debug/tidy.txt
: >"$out"
failed=0
# The fuzz targets are built only by clang with flags of their own.
git ls-files '*.cpp' | grep -v -e '^tests/fuzz/' -e '^platform/win32/' -e '^tests/win32/' -e '^tests/e2e/Wine' \
  -e '^tests/support/Wine' |
  xargs -P"$(nproc)" -n4 clang-tidy -p build/debug --quiet >>"$out" 2>&1 || failed=1
# The Windows files with the windows tree's commands, as clang reads mingw-w64's own C++ headers.
gxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n1)
git ls-files 'platform/win32/*.cpp' 'tests/win32/*.cpp' |
  xargs -P"$(nproc)" -n4 clang-tidy -p build/windows --quiet --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-Wno-unknown-warning-option \
    --extra-arg=-isystem"$gxx" --extra-arg=-isystem"$gxx/x86_64-w64-mingw32" --extra-arg=-isystem"$gxx/backward" \
    >>"$out" 2>&1 || failed=1
# What only the Wine tests build, by a project of their own when the windows tree is: their flags here.
git ls-files 'tests/e2e/Wine*.cpp' 'tests/support/Wine*.cpp' |
  xargs -P"$(nproc)" -n4 sh -c 'clang-tidy --quiet "$@" -- -std=c++20 -Itests/e2e -Itests/support -I. \
    $(pkg-config --cflags freetype2 fontconfig) \
    -DLETTERBOARD_WINDOWS_EXE=\"\" -DLETTERBOARD_FAULTS_EXE=\"\" -DMAIN_ICON_FILE=\"\"' lint >>"$out" 2>&1 || failed=1
if [ "$failed" -ne 0 ] || grep -qE '(error|warning):' "$out"; then
  # The findings alone where there are any; else all clang-tidy said, which tells why it failed.
  grep -E '(error|warning):' "$out" | sort -u || grep -v ' warnings\? generated\.$' "$out" || true
  echo "clang-tidy: failed (all its output in $out)" >&2
  exit 1
fi
echo "clang-tidy: clean"
