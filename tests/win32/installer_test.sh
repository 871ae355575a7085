#!/usr/bin/env bash
# Makes the Windows installer and portable zip with CPack, checks what they hold, installs the
# installer silently under Wine, starts the installed program on a private X server and closes it,
# then uninstalls it silently and checks that nothing of it is left.
# Runs in the test run's Wine prefix (WINEPREFIX), whose wineserver the `wine` fixture keeps.
# Usage: installer_test.sh SOURCE_DIR BUILD_DIR CPACK PROJECT_VERSION
set -euo pipefail
src=$1 build=$2 cpack=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
name=LetterBoard-$version-win64

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/system.reg" ] || fail "WINEPREFIX names no prefix: run through ctest"
for tool in "$cpack" wine python3 Xvfb xdotool x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
[ -f "$build/CPackConfig.cmake" ] || fail "$build has no CPack configuration (packaging/windows/Windows.cmake)"

tmp=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true; fi
  xvfb_stop
  rm -rf "$tmp"
}
trap cleanup EXIT
# Wine writes its own hints to stderr; a test's own messages are what matters.
wine_quiet() { wine "$@" </dev/null >"$tmp/wine.log" 2>&1; }

# --- the packages ---
"$cpack" -G "NSIS;ZIP" --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack failed:"$'\n'"$(cat "$tmp/cpack.log")"
installer=$tmp/pkg/$name.exe zip=$tmp/pkg/$name.zip
[ -f "$installer" ] || fail "no installer $name.exe: $(ls "$tmp/pkg")"
[ -f "$zip" ] || fail "no portable zip $name.zip: $(ls "$tmp/pkg")"
python3 "$here/check_package.py" pe64 "$installer" || fail "the installer is not 64-bit"
python3 "$here/check_package.py" icon "$src/resources/MainIcon.ico" "$installer" ||
  fail "the installer does not carry the program's icon"
python3 "$here/check_package.py" zip "$zip" "$name/letterboard.exe" || fail "the zip is not the program alone"

# The program needs no DLL beside it: it imports Windows' own libraries only.
python3 -c 'import sys, zipfile; open(sys.argv[2], "wb").write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[3]))' \
  "$zip" "$tmp/letterboard.exe" "$name/letterboard.exe"
python3 "$here/check_package.py" pe64 "$tmp/letterboard.exe" || fail "the zipped program is not 64-bit"
python3 "$here/check_package.py" icon "$src/resources/MainIcon.ico" "$tmp/letterboard.exe" ||
  fail "the zipped program does not carry the program's icon"
imports=$(x86_64-w64-mingw32-objdump -p "$tmp/letterboard.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "objdump found no imports in the program"
while read -r dll; do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | shell32.dll | shcore.dll | api-ms-win-*) ;;
    # Accessibility (MSAA) and the COM it is handed out through: part of every Windows.
    ole32.dll | oleaut32.dll | oleacc.dll) ;;
    *) fail "the program imports $dll, which a clean Windows does not have: $(echo $imports)" ;;
  esac
done <<<"$imports"

# --- installing, on a desktop as a user would ---
# Even a silent installer makes windows, and Wine's desktop takes the display of the program that
# starts it: without one, the next program's window could not be made on it.
xvfb_start "$tmp" || exit 1
unset WAYLAND_DISPLAY
wine_quiet "$installer" /S || fail "the silent install failed:"$'\n'"$(cat "$tmp/wine.log")"
drive_c=$WINEPREFIX/drive_c
dir=$drive_c/Program\ Files/Letter\ Board
[ -f "$dir/letterboard.exe" ] || fail "no letterboard.exe in C:\\Program Files\\Letter Board: $(ls "$drive_c/Program Files")"
[ -f "$dir/Uninstall.exe" ] || fail "no uninstaller beside the program: $(ls "$dir")"
# Each package strips its own copy, which stamps the time into the header; the rest is the same.
cmp -s -i 1024 "$dir/letterboard.exe" "$tmp/letterboard.exe" || fail "the installed program is not the zipped one"
python3 "$here/check_package.py" icon "$src/resources/MainIcon.ico" "$dir/Uninstall.exe" ||
  fail "the uninstaller does not carry the program's icon"
links=$(cd "$drive_c" && find . -path '*Start Menu/Programs/*' -name '*.lnk' | sort)
link=$(grep -F '/Letter Board/Letter Board.lnk' <<<"$links" || true)
[ -n "$link" ] || fail "no Start-menu entry 'Letter Board'; links: $links"
grep -aqi 'letterboard.exe' "$drive_c/$link" || fail "the Start-menu entry does not start letterboard.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Letter Board'
wine_quiet reg query "$uninstall_key" || fail "Windows has no uninstall entry for the program"
grep -q 'DisplayName.*Letter Board' "$tmp/wine.log" || fail "the uninstall entry's name is not Letter Board"
grep -qi 'DisplayIcon.*letterboard.exe' "$tmp/wine.log" || fail "the uninstall entry shows no program icon"

# --- the installed program starts and closes ---
wine 'C:\Program Files\Letter Board\letterboard.exe' </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the installed program exited before showing its window:"$'\n'"$(cat "$tmp/app.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "the installed program showed no window titled Form1 within 20 s"
# Closed as a window manager closes a window (WM_DELETE_WINDOW, which Wine gives the program as
# WM_CLOSE); only this window: other tests' programs share the prefix.
python3 "$here/close_window.py" "$window" || fail "could not ask the program's window to close"
status=
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid" && status=0 || status=$?
    app_pid=
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the installed program was still running 10 s after it was asked to close"
[ "$status" = 0 ] || fail "the installed program exited with status $status:"$'\n'"$(cat "$tmp/app.log")"

# --- uninstalling ---
# The uninstaller runs a copy of itself and returns at once; the copy removes the program.
wine_quiet "$dir/Uninstall.exe" /S || fail "the silent uninstall failed:"$'\n'"$(cat "$tmp/wine.log")"
# It removes the files first and the Start-menu entry and its registry entry after them: wait for all.
start_menu_entry() { (cd "$drive_c" && find . -path '*Start Menu/Programs/*' -name 'Letter Board*' | grep -q .); }
for _ in $(seq 300); do
  [ -e "$dir" ] || start_menu_entry || break
  sleep 0.1
done
[ ! -e "$dir" ] || fail "C:\\Program Files\\Letter Board is still there 30 s after the uninstall: $(ls "$dir")"
if start_menu_entry; then fail "the Start-menu entry outlived the uninstall by 30 s"; fi
for _ in $(seq 20); do
  wine_quiet reg query "$uninstall_key" || break
  sleep 0.5
done
if wine_quiet reg query "$uninstall_key"; then fail "the uninstall entry outlived the uninstall"; fi

echo "installer: $name.exe installs, starts, closes and uninstalls; $name.zip holds the program alone"
