#!/usr/bin/env bash
# The code's form and its tidy checks; needs the compile_commands.json of the debug tree, of the
# sdl tree for the SDL host, which only that tree builds (configuring it is enough), and of the
# windows tree, built, for the Windows files and the Wine tests' own build.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "== clang-tidy"
# clang reads the Windows files as mingw-w64's g++ compiles them: its target, its C++ headers.
mingw_cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ 2>/dev/null | head -n1)
windows=(--extra-arg=--target=x86_64-w64-mingw32 "--extra-arg=-isystem$mingw_cxx"
         "--extra-arg=-isystem$mingw_cxx/x86_64-w64-mingw32")
windows_files='^(platform|tests)/win32/'
wine_tests='^tests/e2e-wine/'
if [ ! -f build/windows/tests/e2e-wine/compile_commands.json ] || [ -z "$mingw_cxx" ]; then
  echo "lint: the Windows files need the windows tree built (cmake --preset windows && cmake --build --preset windows)" >&2
  exit 1
fi
# The fuzz targets are built only by clang with flags of their own.
{
  git ls-files '*.cpp' | grep -v -E -e '^tests/fuzz/' -e '^platform/sdl/' -e "$windows_files" -e "$wine_tests" |
    xargs -P"$(nproc)" -n4 clang-tidy -p build/debug --quiet 2>&1
  git ls-files 'platform/sdl/*.cpp' | xargs -P"$(nproc)" -n4 clang-tidy -p build/sdl --quiet 2>&1
  git ls-files '*.cpp' | grep -E "$windows_files" | xargs -P"$(nproc)" -n4 clang-tidy -p build/windows --quiet "${windows[@]}" 2>&1
  git ls-files '*.cpp' | grep -E "$wine_tests" | xargs -P"$(nproc)" -n4 clang-tidy -p build/windows/tests/e2e-wine --quiet 2>&1
} | grep -E '(error|warning):' | sort -u > build/debug/tidy.txt || true
if [ -s build/debug/tidy.txt ]; then
  cat build/debug/tidy.txt
  exit 1
fi
echo "clang-tidy: clean"
