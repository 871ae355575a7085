#!/usr/bin/env bash
# The program's version information as Windows reads it: its copyright is the LICENSE's line, and
# its versions are the project's.
# Usage: version_info_test.sh LICENSE VERSION_INFO_EXE PROGRAM_EXE PROJECT_VERSION
set -euo pipefail
license=$1 reader=$2 program=$3 version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX names no prefix: run through ctest"

# The oracle is the licence itself, read here, not the build's reading of it.
copyright=$(grep -m1 '^Copyright ' "$license") || fail "$license has no copyright line"
read_value() { wine "$reader" "$program" "$1" </dev/null 2>&1 | tr -d '\r'; }
while IFS='|' read -r name want; do
  got=$(read_value "$name") || fail "the program's version information has no $name: $got"
  [ "$got" = "$want" ] || fail "$name is '$got', not '$want'"
done <<EOT
LegalCopyright|$copyright
FileVersion|$version
ProductVersion|$version
EOT
echo "version information: $copyright, version $version"
