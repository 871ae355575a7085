#!/usr/bin/env bash
# COM and MSAA cost a start nothing: the program imports none of their libraries, and under Wine it
# loads them, from the system's folder, only once a screen reader's client asks its window for its
# client object. When they cannot be loaded the client gets the system's default answer, the
# program says why once on stderr and runs on.
# Each program runs in a copy of the run's prefix (WINEPREFIX) with a wineserver of its own, so
# the client finds this test's window and no other's.
# Usage: msaa_loading_test.sh PROGRAM_EXE MSAA_CLIENT_EXE
set -euo pipefail
program=$1 client=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
# shellcheck source=program_window.sh
source "$here/program_window.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/system.reg" ] || fail "WINEPREFIX names no prefix: run through ctest"
for tool in wine wineserver Xvfb xdotool python3 x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
msaa='ole32|oleaut32|oleacc'

# --- linked: none of them among the program's imports ---
imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || fail "objdump found no imports in $program"
linked=$(grep -Ex "($msaa)\.dll" <<<"$imports" || true)
[ -z "$linked" ] || fail "the program imports ${linked//$'\n'/ }, loaded at every start: ${imports//$'\n'/ }"

# --- loaded: not at start, at the first question ---
tmp=$(mktemp -d)
run=$WINEPREFIX prefix=$tmp/prefix
mkdir -p "$prefix/dosdevices"
for file in system.reg user.reg userdef.reg .update-timestamp; do cp "$run/$file" "$prefix/"; done
ln -s "$(cd "$run" && pwd)/drive_c" "$prefix/drive_c"
ln -s ../drive_c "$prefix/dosdevices/c:"
ln -s / "$prefix/dosdevices/z:"
export WINEPREFIX=$prefix
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true  # this copy's server alone: WINEPREFIX names it
  xvfb_stop
  rm -rf "$tmp"
}
trap cleanup EXIT
xvfb_start "$tmp" || exit 1
unset WAYLAND_DISPLAY

# Starts the program with Wine naming every library each process loads (+pid,+loaddll) on the
# program's stderr, which Wine's own processes share, and waits for its window.
start() {
  WINEDEBUG=+pid,+loaddll WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$1" wine "$program" </dev/null >"$tmp/app.out" 2>"$tmp/app.err" &
  app_pid=$!
  wait_for_window "the program" "$tmp/app.err"
  # The first paint is out and the program waits for events: what it loads at start is loaded.
  sleep 1
}
stop() { close_window_and_wait "the program" "$tmp/app.err"; }
# Which of oleaut32 and oleacc the program's own process has loaded so far, as "name.dll path".
# Wine's own X11 driver loads ole32 into every program that shows a window, for its own purposes,
# so ole32 can show only in the imports above.
loaded() {
  local name
  name=$(basename "$program" | tr 'A-Z' 'a-z')
  tr -d '\r' <"$tmp/app.err" | awk -v name="$name" '
    /:trace:loaddll:.*Loaded L"/ {
      split($0, id, ":"); path = $0
      sub(/^[^"]*"/, "", path); sub(/".*$/, "", path); gsub(/\\\\/, "\\", path)
      file = tolower(path); sub(/^.*\\/, "", file)
      if (file == name) pid = id[1]
      else if (pid != "" && id[1] == pid && (file == "oleaut32.dll" || file == "oleacc.dll")) print file " " path
    }' | sort -u
}
ask() {
  WINEDEBUG=-all wine "$client" tree </dev/null 2>"$tmp/client.err" | tr -d '\r' >"$tmp/client.out" ||
    fail "the client failed:"$'\n'"$(cat "$tmp/client.out" "$tmp/client.err")"
}

start ""
grep -qi ':loaddll:.*Loaded L".*\\\\'"$(basename "$program")"'"' "$tmp/app.err" ||
  fail "Wine did not name the program among what it loaded (+loaddll):"$'\n'"$(head -20 "$tmp/app.err")"
at_start=$(loaded)
[ -z "$at_start" ] || fail "the program loaded at start, before any client asked:"$'\n'"$at_start"
ask
grep -qx "children 15" "$tmp/client.out" || fail "the client did not find the 15 tiles:"$'\n'"$(cat "$tmp/client.out")"
asked=$(loaded)
for dll in oleaut32.dll oleacc.dll; do
  path=$(sed -n "s/^$dll //p" <<<"$asked")
  [ -n "$path" ] || fail "the client's question left $dll unloaded:"$'\n'"$asked"
  [[ ${path,,} == 'c:\windows\system32\'$dll ]] || fail "$dll was loaded from $path, not the system's folder"
done
stop

# --- unloadable: the system's answer, the reason said once, the program goes on ---
start "oleacc="
ask
ask
grep -qx "children 0" "$tmp/client.out" ||
  fail "without oleacc the client did not get the system's default object:"$'\n'"$(cat "$tmp/client.out")"
said=$(grep -c 'accessibility: .*oleacc\.dll' "$tmp/app.err" || true)
[ "$said" = 1 ] || fail "the program said $said times that oleacc cannot be loaded, not once:"$'\n'"$(grep -v ':loaddll:' "$tmp/app.err")"
stop
echo "COM and MSAA: not imported, not loaded at start, loaded from the system's folder at the first question"
