#!/usr/bin/env bash
# Builds the release package twice from the sources, in two build folders at different times and
# under different umasks, and requires the same bytes; then checks the package as Debian's
# lintian, a desktop and AppStream see it, and starts the packaged program on a private X server.
# Usage: packaging_test.sh SOURCE_DIR CMAKE CPACK PROJECT_VERSION
set -euo pipefail
src=$1 cmake=$2 cpack=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
app_id=io.github.letterboard.letterboard
sizes=(32 48 64 128 256)

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in "$cmake" "$cpack" lintian man desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps python3 Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

tmp=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true; fi
  xvfb_stop
  rm -rf "$tmp"
}
trap cleanup EXIT

# build_package DIR: a release build of the program alone in DIR, and its .deb in DIR/packages.
build_package() {
  local dir=$1
  mkdir -p "$(dirname "$dir")"
  { "$cmake" -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DLETTERBOARD_TESTS=OFF -DLETTERBOARD_BENCH=OFF &&
    "$cmake" --build "$dir" -j8 &&
    "$cpack" -G DEB --config "$dir/CPackConfig.cmake" -B "$dir/packages"; } >"$dir.log" 2>&1 ||
    fail "building the package in $dir failed:"$'\n'"$(tail -n 40 "$dir.log")"
  local debs=("$dir"/packages/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages in $dir, expected one"
  [ "$(basename "${debs[0]}")" = "letterboard_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "unexpected package file name $(basename "${debs[0]}")"
}

# Two folders of different depths, one after the other, the second where the umask lets the group write.
build_package "$tmp/one"
deb=$(echo "$tmp"/one/packages/*.deb)
(umask 002 && build_package "$tmp/a-second/build-folder")
again=$(echo "$tmp"/a-second/build-folder/packages/*.deb)
if ! cmp -s "$deb" "$again"; then
  mkdir "$tmp/x1" "$tmp/x2"
  dpkg-deb -R "$deb" "$tmp/x1" && dpkg-deb -R "$again" "$tmp/x2"
  fail "two builds of the same sources made different packages:"$'\n'"$(
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again"); diff -r "$tmp/x1" "$tmp/x2")"
fi

dpkg-deb -R "$deb" "$tmp/deb"
# Neither the source nor a build folder may show in what the package holds.
for path in "$src" "$tmp"; do
  if grep -rlaF "$path" "$tmp/deb"; then fail "the package's files above hold the path $path"; fi
done
# Every file's time is the last commit's, or the newest release's day outside a git checkout.
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then :; else
  epoch=$(date -u -d "$(sed -n 's/^## [^ ]* (\(.*\))$/\1/p' "$src/CHANGELOG.md" | head -n1)" +%s)
fi
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
stray=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | grep -vF " $stamp ") || true
[ -z "$stray" ] || fail "files in the package not dated $stamp (SOURCE_DATE_EPOCH $epoch):"$'\n'"$stray"

status=0
report=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
if [ $status -ne 0 ] || grep -E '^[EW]: ' <<<"$report"; then
  fail "lintian finds errors or warnings in the package (status $status):"$'\n'"$report"
fi
# An override must say why, in a comment just above it.
overrides=$tmp/deb/usr/share/lintian/overrides/letterboard
if [ -f "$overrides" ]; then
  unexplained=$(awk '!/^#/ && NF && prev !~ /^#/ {print} {prev=$0}' "$overrides")
  [ -z "$unexplained" ] || fail "lintian overrides without a reason above them:"$'\n'"$unexplained"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = letterboard ] || fail "package name is '$(field Package)', expected letterboard"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', expected $version"
depends=$(field Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libx11-6 libfontconfig1 libfreetype6 fonts-dejavu-core; do
  grep -Fxq "$lib" <<<"$depended" || fail "Depends lacks $lib: $depends"
done
# SDL2 is installed for the tests' font reference only; the program must not come to need it.
if grep -q '^libsdl2' <<<"$depended"; then fail "the program depends on SDL2: $depends"; fi
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list $deb"
if grep -v ' root/root ' <<<"$listing"; then fail "the package holds files not owned by root"; fi

desktop_key() { sed -n "s/^$2=//p" "$1"; }

# ROOT holds the installed tree; PREFIX is where inside it the program was installed.
check_tree() {
  local root=$1 prefix=$2 where=$3
  local share=$root$prefix/share
  local expected actual
  expected=$(
    echo ".$prefix/bin/letterboard"
    echo ".$prefix/share/applications/$app_id.desktop"
    echo ".$prefix/share/doc/letterboard/changelog.gz"
    echo ".$prefix/share/doc/letterboard/copyright"
    for s in "${sizes[@]}"; do echo ".$prefix/share/icons/hicolor/${s}x$s/apps/letterboard.png"; done
    echo ".$prefix/share/man/man1/letterboard.1.gz"
    echo ".$prefix/share/metainfo/$app_id.metainfo.xml"
  )
  actual=$(cd "$root" && find . ! -type d ! -path ./DEBIAN/\* | sort)
  [ "$actual" = "$(sort <<<"$expected")" ] ||
    fail "$where: installed files differ from the expected layout:$(diff <(sort <<<"$expected") <(echo "$actual") || true)"
  [ -x "$root$prefix/bin/letterboard" ] || fail "$where: bin/letterboard is not executable"

  local desktop=$share/applications/$app_id.desktop metainfo=$share/metainfo/$app_id.metainfo.xml
  local report
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "$where: desktop-file-validate rejects the entry:"$'\n'"$report"
  [ -z "$report" ] || fail "$where: desktop-file-validate has a note on the entry:"$'\n'"$report"
  report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
    fail "$where: appstreamcli rejects the metainfo:"$'\n'"$report"
  if grep -E '^[EWIP]: ' <<<"$report"; then fail "$where: appstreamcli has a note on the metainfo"; fi

  local exec icon
  exec=$(desktop_key "$desktop" Exec) icon=$(desktop_key "$desktop" Icon)
  [ -x "$root$prefix/bin/${exec%% *}" ] || fail "$where: Exec=$exec names no installed program"
  [ "$icon" = letterboard ] || fail "$where: Icon=$icon, but the theme icons are installed as letterboard.png"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "$where: the metainfo's id is not $app_id"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "$where: the metainfo does not launch $app_id.desktop"
  python3 "$here/check_icons.py" "$src/resources/MainIcon.ico" "$share/icons/hicolor" "${sizes[@]}" ||
    fail "$where: the theme icons are not the program's icon"

  # The version and its day come from CHANGELOG.md's newest release into every document.
  local release date
  release=$(grep -m1 '^## ' "$src/CHANGELOG.md")
  date=$(sed -n 's/^## [^ ]* (\(.*\))$/\1/p' <<<"$release")
  [ "$release" = "## $version ($date)" ] || fail "CHANGELOG.md's newest release '$release' is not version $version"
  grep -q "<release version=\"$version\" date=\"$date\"/>" "$metainfo" ||
    fail "$where: the metainfo has no release entry for version $version of $date"
  [ "$(zcat "$share/doc/letterboard/changelog.gz" | head -n1)" = "letterboard ($version) unstable; urgency=medium" ] ||
    fail "$where: the changelog does not open with version $version"
  zcat "$share/man/man1/letterboard.1.gz" | head -n1 | grep -qF "$date \"Letter Board $version\"" ||
    fail "$where: the manual page is not dated $date for version $version"
  report=$(MANWIDTH=80 man --warnings -l "$share/man/man1/letterboard.1.gz" 2>&1 >/dev/null)
  [ -z "$report" ] || fail "$where: the manual page does not format cleanly:"$'\n'"$report"
  # The copyright file carries LICENSE's text, indented, its blank lines as " .".
  diff <(tail -n +5 "$src/LICENSE") \
    <(awk '/^License: Expat$/ {n++; next} n == 2' "$share/doc/letterboard/copyright" | sed 's/^ \.$//; s/^ //') ||
    fail "$where: the copyright file's licence is not LICENSE's"
}

"$cmake" --install "$tmp/one" --prefix "$tmp/install" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install failed:"$'\n'"$(cat "$tmp/install.log")"
check_tree "$tmp/install" "" "cmake --install"
check_tree "$tmp/deb" /usr "the package"

# The maintainer is chosen at configure time, and a malformed one stops the configuration.
maintainer="Jane Doe <jane@example.net>"
"$cmake" -S "$src" -B "$tmp/maintained" -DLETTERBOARD_TESTS=OFF -DLETTERBOARD_BENCH=OFF \
  "-DLETTERBOARD_PACKAGE_MAINTAINER=$maintainer" >"$tmp/maintained.log" 2>&1 ||
  fail "configuring with a maintainer failed:"$'\n'"$(cat "$tmp/maintained.log")"
grep -qF "set(CPACK_PACKAGE_CONTACT \"$maintainer\")" "$tmp/maintained/CPackConfig.cmake" ||
  fail "the package's maintainer is not the configured $maintainer"
grep -qF " -- $maintainer  " "$tmp/maintained/packaging/changelog" ||
  fail "the changelog's trailer does not name the configured $maintainer"
if "$cmake" -S "$src" -B "$tmp/unmaintained" -DLETTERBOARD_TESTS=OFF -DLETTERBOARD_BENCH=OFF \
  -DLETTERBOARD_PACKAGE_MAINTAINER=jane@example.net >"$tmp/unmaintained.log" 2>&1; then
  fail "a maintainer without a name was accepted"
fi

# The packaged program must start and map its window with the class the desktop entry names.
xvfb_start "$tmp" || exit 1
env -u WAYLAND_DISPLAY \
  "$tmp/deb/usr/bin/letterboard" >"$tmp/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Form1$' 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the packaged program exited before showing its window:"$'\n'"$(cat "$tmp/app.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "the packaged program mapped no window titled Form1 within 15 s"
wm_class=$(xprop -id "$window" WM_CLASS)
startup_class=$(desktop_key "$tmp/deb/usr/share/applications/$app_id.desktop" StartupWMClass)
[[ $wm_class == *"= \"$startup_class\", \"$startup_class\"" ]] ||
  fail "the window's $wm_class does not match StartupWMClass=$startup_class"

echo "packaging: two builds gave the same $(basename "$deb"); lintian, the desktop entry, metainfo," \
  "manual page, changelog, copyright and icons check out, and the packaged program starts"
