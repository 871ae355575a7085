#!/usr/bin/env bash
# Installs the built program into a scratch prefix, builds its Debian package, and checks both as a
# desktop would see them; then starts the packaged program on a private X server.
# Usage: packaging_test.sh SOURCE_DIR BUILD_DIR CMAKE CPACK PROJECT_VERSION
set -euo pipefail
src=$1 build=$2 cmake=$3 cpack=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
app_id=io.github.letterboard.LetterBoard
sizes=(32 48 64 128 256)

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in "$cmake" "$cpack" desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps python3 Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
[ -f "$build/CPackConfig.cmake" ] ||
  fail "$build has no CPack configuration: the top-level CMakeLists.txt must add_subdirectory(packaging)"

tmp=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

desktop_key() { sed -n "s/^$2=//p" "$1"; }

# ROOT holds the installed tree; PREFIX is where inside it the program was installed.
check_tree() {
  local root=$1 prefix=$2 where=$3
  local share=$root$prefix/share
  local expected actual
  expected=$(
    echo ".$prefix/bin/letterboard"
    echo ".$prefix/share/applications/$app_id.desktop"
    for s in "${sizes[@]}"; do echo ".$prefix/share/icons/hicolor/${s}x$s/apps/letterboard.png"; done
    echo ".$prefix/share/metainfo/$app_id.metainfo.xml"
  )
  actual=$(cd "$root" && find . ! -type d | sort)
  [ "$actual" = "$(sort <<<"$expected")" ] ||
    fail "$where: installed files differ from the expected layout:$(diff <(sort <<<"$expected") <(echo "$actual") || true)"
  [ -x "$root$prefix/bin/letterboard" ] || fail "$where: bin/letterboard is not executable"

  local desktop=$share/applications/$app_id.desktop metainfo=$share/metainfo/$app_id.metainfo.xml
  local report
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "$where: desktop-file-validate rejects the entry:"$'\n'"$report"
  if grep -E ': (error|warning):' <<<"$report"; then fail "$where: desktop-file-validate warns about the entry"; fi
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "$where: appstreamcli rejects the metainfo:"$'\n'"$report"

  local exec icon
  exec=$(desktop_key "$desktop" Exec) icon=$(desktop_key "$desktop" Icon)
  [ -x "$root$prefix/bin/${exec%% *}" ] || fail "$where: Exec=$exec names no installed program"
  [ "$icon" = letterboard ] || fail "$where: Icon=$icon, but the theme icons are installed as letterboard.png"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "$where: the metainfo's id is not $app_id"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "$where: the metainfo does not launch $app_id.desktop"
  grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "$where: the metainfo has no release entry for version $version"
  python3 "$here/check_icons.py" "$src/resources/MainIcon.ico" "$share/icons/hicolor" "${sizes[@]}" ||
    fail "$where: the theme icons are not the program's icon"
}

"$cmake" --install "$build" --prefix "$tmp/install" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install failed:"$'\n'"$(cat "$tmp/install.log")"
check_tree "$tmp/install" "" "cmake --install"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack -G DEB failed:"$'\n'"$(cat "$tmp/cpack.log")"
debs=("$tmp"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages, expected one: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "letterboard_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = letterboard ] || fail "package name is '$(field Package)', expected letterboard"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', expected $version"
[ "$(field Section)" = games ] || fail "package section is '$(field Section)', expected games"
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(field Description)" ] || fail "the package has no description"
depends=$(field Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libx11-6 libxext6 libfontconfig1 libfreetype6 fonts-dejavu-core; do
  grep -Fxq "$lib" <<<"$depended" || fail "Depends lacks $lib: $depends"
done
# The program draws through Xlib; SDL2 would bring some fifty libraries into every start.
if grep -q '^libsdl2' <<<"$depended"; then fail "the program depends on SDL2: $depends"; fi

listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list $deb"
if grep -v ' root/root ' <<<"$listing"; then fail "the package holds files not owned by root"; fi
dpkg-deb -x "$deb" "$tmp/deb"
check_tree "$tmp/deb" /usr "the package"

# The packaged program must start and map its window with the class the desktop entry names.
exec 3>"$tmp/display"
# -noreset: otherwise the server resets whenever its last client leaves, and a program connecting
# just then (while xdotool polls for its window) is turned away.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb stopped:"$'\n'"$(cat "$tmp/xvfb.log")"
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not report a display within 10 s"
display=:$(head -n1 "$tmp/display")

env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_VIDEO_X11_WMCLASS DISPLAY="$display" \
  "$tmp/deb/usr/bin/letterboard" >"$tmp/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 150); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$app_pid" --name '^Form1$' 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the packaged program exited before showing its window:"$'\n'"$(cat "$tmp/app.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "the packaged program mapped no window titled Form1 within 15 s"
wm_class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
startup_class=$(desktop_key "$tmp/deb/usr/share/applications/$app_id.desktop" StartupWMClass)
[[ $wm_class == *"= \"$startup_class\", \"$startup_class\"" ]] ||
  fail "the window's $wm_class does not match StartupWMClass=$startup_class"

echo "packaging: installed tree, desktop entry, metainfo, icons and $(basename "$deb") all check out"
