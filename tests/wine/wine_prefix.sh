#!/usr/bin/env bash
# The Wine of one test run: `start DIR` makes a fresh prefix in DIR and keeps one wineserver
# running for it, so each test's program starts in a fraction of a second; `stop DIR` ends that
# wineserver. Only the wineserver of this prefix is touched.
#
# Wine's desktop (explorer.exe /desktop) is one for the prefix and lives on the display it was
# started on. It is started here on an Xvfb of the run's own, so it outlives the tests' servers:
# each test's program opens its windows on its own DISPLAY. A desktop started without a display
# would leave every later program unable to create a window (error 1400).
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
desktop_pid=$prefix.desktop-xvfb.pid
stop_desktop() {
  [ -f "$desktop_pid" ] || return 0
  kill "$(cat "$desktop_pid")" 2>/dev/null || true
  rm -f "$desktop_pid"
}
case $action in
  start)
    [ -d "$prefix" ] && { wineserver -k 2>/dev/null || true; rm -rf "$prefix"; }
    stop_desktop
    mkdir -p "$(dirname "$prefix")"
    # No display: the prefix needs none, and no window of wineboot's shows up on a test's server.
    env -u DISPLAY -u WAYLAND_DISPLAY wine wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
    # The colours of Windows' own light scheme, which the program takes from the system, in place
    # of Wine's (a button face of 245 245 245, white scroll bars); the server is down, so the
    # registry's file is the prefix's whole registry.
    scheme='s/^"ButtonFace"=.*/"ButtonFace"="240 240 240"/; s/^"Scrollbar"=.*/"Scrollbar"="200 200 200"/;
      s/^"ButtonShadow"=.*/"ButtonShadow"="160 160 160"/; s/^"ButtonDkShadow"=.*/"ButtonDkShadow"="105 105 105"/;
      s/^"ButtonHilight"=.*/"ButtonHilight"="255 255 255"/; s/^"WindowText"=.*/"WindowText"="0 0 0"/'
    sed -i "/^\[Control Panel\\\\\\\\Colors\]/,/^\$/{$scheme}" "$prefix/user.reg"
    grep -q '^"ButtonFace"="240 240 240"' "$prefix/user.reg" || { echo "cannot set the prefix's colours" >&2; exit 1; }
    # The desktop's server: -displayfd says the display once it takes connections.
    display_file=$(mktemp)
    Xvfb -displayfd 4 -nolisten tcp -noreset -screen 0 1024x768x24 4>"$display_file" </dev/null >/dev/null 2>&1 &
    echo $! >"$desktop_pid"
    for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
    display=$(cat "$display_file")
    rm -f "$display_file"
    [ -n "$display" ] || { stop_desktop; echo "the desktop's Xvfb did not start" >&2; exit 1; }
    # The server and Wine's own services outlive this script: they must not hold its output open,
    # nor a test's, or ctest waits for them.
    wineserver -p </dev/null >/dev/null 2>&1
    env -u WAYLAND_DISPLAY DISPLAY=":$display" wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    stop_desktop
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
