#!/usr/bin/env bash
# The code's form and its tidy checks; needs the compile_commands.json of the debug tree.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "== clang-tidy"
# The fuzz targets are built only by clang with flags of their own.
{
  git ls-files '*.cpp' | grep -v -e '^tests/fuzz/' |
    xargs -P"$(nproc)" -n4 clang-tidy -p build/debug --quiet 2>&1
} | grep -E '(error|warning):' | sort -u > build/debug/tidy.txt || true
if [ -s build/debug/tidy.txt ]; then
  cat build/debug/tidy.txt
  exit 1
fi
echo "clang-tidy: clean"
