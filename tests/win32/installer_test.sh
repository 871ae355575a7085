#!/usr/bin/env bash
# Makes the Windows installer and portable zip with CPack, checks what they hold, installs the
# installer silently under Wine for the user and for all users, one beside the other, starts the
# installed program on a private X server and closes it, installs the user's copy again elsewhere,
# then uninstalls each silently and checks that nothing of either is left: no file, no Start-menu
# entry, no registry key.
# Under Wine every user is an administrator: a standard user's installer is not shown here, only
# that the installer asks Windows for no more than the user has (its manifest's execution level).
# Runs in the test run's Wine prefix (WINEPREFIX), whose wineserver the `wine` fixture keeps.
# Usage: installer_test.sh SOURCE_DIR BUILD_DIR CPACK PROJECT_VERSION
set -euo pipefail
src=$1 build=$2 cpack=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
# shellcheck source=program_window.sh
source "$here/program_window.sh"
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
# "highestAvailable": a standard user's installer runs as that user, with no prompt and no refusal;
# an administrator is asked to elevate. "requireAdministrator" would turn a standard user away.
python3 "$here/check_package.py" level "$installer" highestAvailable ||
  fail "the installer does not let a standard user run it"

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
    *) fail "the program imports $dll, which a clean Windows does not have: $(echo $imports)" ;;
  esac
done <<<"$imports"

# --- installing, on a desktop as a user would ---
# Even a silent installer makes windows, and Wine's desktop takes the display of the program that
# starts it: without one, the next program's window could not be made on it.
xvfb_start "$tmp" || exit 1
unset WAYLAND_DISPLAY
drive_c=$WINEPREFIX/drive_c
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_folder() { wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }
user_programs="$(windows_folder LOCALAPPDATA)\\Programs"
user_start_menu=$(unix_path "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
common_start_menu=$(unix_path "$(windows_folder ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")
[[ $user_programs == [A-Z]:\\* ]] || fail "Wine gives no %LOCALAPPDATA%: '$user_programs'"
[ -d "$user_start_menu" ] && [ -d "$common_start_menu" ] ||
  fail "no Start menu in the prefix: '$user_start_menu', '$common_start_menu'"
key_of() { echo "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Letter Board"; }

# The values of a registry key, a line "NAME|TYPE|DATA" each; fails when there is no such key.
reg_values() {
  wine reg query "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)    \(.*\)$/\1|\2|\3/p; s/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)$/\1|\2|/p'
  [ "${PIPESTATUS[0]}" = 0 ]
}
has_key() { wine reg query "$1" </dev/null >/dev/null 2>&1; }

# Everything one installation consists of: ROOT (HKCU or HKLM), its folder as Windows names it and
# the Start menu it belongs in.
check_installed() {
  local root=$1 folder=$2 start_menu=$3 what="the installation for ${4}"
  local dir key values
  dir=$(unix_path "$folder")
  [ -f "$dir/letterboard.exe" ] || fail "$what: no letterboard.exe in $folder"
  [ -f "$dir/Uninstall.exe" ] || fail "$what: no uninstaller beside the program: $(ls "$dir")"
  # Each package strips its own copy, which stamps the time into the header; the rest is the same.
  cmp -s -i 1024 "$dir/letterboard.exe" "$tmp/letterboard.exe" || fail "$what: the installed program is not the zipped one"
  python3 "$here/check_package.py" icon "$src/resources/MainIcon.ico" "$dir/Uninstall.exe" ||
    fail "$what: the uninstaller does not carry the program's icon"
  python3 "$here/check_package.py" level "$dir/Uninstall.exe" highestAvailable ||
    fail "$what: the uninstaller does not let a standard user run it"
  local link="$start_menu/Letter Board/Letter Board.lnk"
  [ -f "$link" ] || fail "$what: no Start-menu entry 'Letter Board' in $start_menu: $(ls -R "$start_menu")"
  grep -aqi 'letterboard.exe' "$link" || fail "$what: the Start-menu entry does not start letterboard.exe"
  [ -f "$start_menu/Letter Board/Uninstall.lnk" ] || fail "$what: no Start-menu entry for the uninstaller"

  key=$(key_of "$root")
  values=$(reg_values "$key") || fail "$what: Windows has no uninstall entry $key"
  # The size in KiB the folder's files take, counted here.
  local bytes size
  bytes=$(find "$dir" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
  size=$(sed -n 's/^EstimatedSize|REG_DWORD|//p' <<<"$values")
  [[ $size == 0x* ]] || fail "$what: EstimatedSize is not a DWORD: $(grep '^EstimatedSize|' <<<"$values")"
  # Rounded down or up, file by file.
  ((size >= bytes / 1024 - 2 && size <= bytes / 1024 + 2)) ||
    fail "$what: EstimatedSize is $((size)) KiB, the files take $((bytes / 1024)) KiB"
  local want
  while IFS= read -r want; do
    grep -qxF "$want" <<<"$values" || fail "$what: $key has no $want; it holds:"$'\n'"$values"
  done <<EOT
DisplayName|REG_SZ|Letter Board
DisplayVersion|REG_SZ|$version
Publisher|REG_SZ|Letter Board developers
DisplayIcon|REG_SZ|$folder\\letterboard.exe
InstallLocation|REG_SZ|$folder
UninstallString|REG_SZ|"$folder\\Uninstall.exe"
QuietUninstallString|REG_SZ|"$folder\\Uninstall.exe" /S
NoModify|REG_DWORD|0x1
NoRepair|REG_DWORD|0x1
StartMenuFolder|REG_SZ|Letter Board
EOT
}

# That nothing of an installation is left: its folder, its Start-menu entries, its key, and no key
# of the publisher's or the program's in its hive, not even an empty one.
check_removed() {
  local root=$1 folder=$2 start_menu=$3 what="the installation for ${4}"
  local dir left
  dir=$(unix_path "$folder")
  [ ! -e "$dir" ] || fail "$what: $folder is still there after the uninstall: $(ls "$dir")"
  [ ! -e "$start_menu/Letter Board" ] || fail "$what: its Start-menu folder outlived the uninstall: $(ls "$start_menu/Letter Board")"
  if has_key "$(key_of "$root")"; then fail "$what: its uninstall entry outlived the uninstall"; fi
  for left in "Software\\Letter Board developers" "Software\\Letter Board"; do
    if has_key "$root\\$left"; then fail "$what: $root\\$left is left after the uninstall"; fi
  done
}

# The uninstaller runs a copy of itself and returns at once; the copy removes the program. It
# removes the files first and the Start-menu entry and its registry entry after them: wait for all.
uninstall() {
  local folder=$1 start_menu=$2 root=$3 dir
  dir=$(unix_path "$folder")
  wine_quiet "$dir/Uninstall.exe" /S || fail "the silent uninstall from $folder failed:"$'\n'"$(cat "$tmp/wine.log")"
  for _ in $(seq 300); do
    [ -e "$dir" ] || [ -e "$start_menu/Letter Board" ] || has_key "$(key_of "$root")" || return 0
    sleep 0.1
  done
}

user_folder="$user_programs\\Letter Board"
all_folder='C:\Program Files\Letter Board'

# The default, for the user who runs it, as a standard user gets it.
wine_quiet "$installer" /S || fail "the silent install failed:"$'\n'"$(cat "$tmp/wine.log")"
check_installed HKCU "$user_folder" "$user_start_menu" "the user alone"
[ ! -e "$drive_c/Program Files/Letter Board" ] || fail "the user's installation wrote into C:\\Program Files"
if has_key "$(key_of HKLM)"; then fail "the user's installation wrote an uninstall entry for all users"; fi
[ ! -e "$common_start_menu/Letter Board" ] || fail "the user's installation wrote into all users' Start menu"

# --- the installed program starts and closes ---
wine "$user_folder\\letterboard.exe" </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
wait_for_window "the installed program" "$tmp/app.log"
close_window_and_wait "the installed program" "$tmp/app.log"

# All users, beside the user's own.
wine_quiet "$installer" /S /AllUsers || fail "the silent install for all users failed:"$'\n'"$(cat "$tmp/wine.log")"
check_installed HKLM "$all_folder" "$common_start_menu" "all users"
check_installed HKCU "$user_folder" "$user_start_menu" "the user, beside all users'"

# The user's again, into a folder of the user's choice: the earlier one goes, all users' stays.
# Wine quotes an argument with a space, which /D= must not be: a folder without one.
elsewhere='C:\users\Public\LetterBoardElsewhere'
wine_quiet "$installer" /S /CurrentUser "/D=$elsewhere" ||
  fail "the silent install into $elsewhere failed:"$'\n'"$(cat "$tmp/wine.log")"
check_installed HKCU "$elsewhere" "$user_start_menu" "the user, put elsewhere"
[ ! -e "$(unix_path "$user_folder")" ] || fail "the user's earlier installation is left in $user_folder"
check_installed HKLM "$all_folder" "$common_start_menu" "all users, after the user's was put elsewhere"

# --- uninstalling: each takes its own and leaves the other's ---
uninstall "$all_folder" "$common_start_menu" HKLM
check_removed HKLM "$all_folder" "$common_start_menu" "all users"
check_installed HKCU "$elsewhere" "$user_start_menu" "the user, after all users' was uninstalled"
uninstall "$elsewhere" "$user_start_menu" HKCU
check_removed HKCU "$elsewhere" "$user_start_menu" "the user"
check_removed HKLM "$all_folder" "$common_start_menu" "all users, after the user's was uninstalled"

echo "installer: $name.exe installs for the user and for all users, starts, closes and uninstalls each; $name.zip holds the program alone"
