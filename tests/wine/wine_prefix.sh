#!/usr/bin/env bash
# The Wine of one test run: `start DIR` makes a fresh prefix in DIR and keeps one wineserver
# running for it, so each test's program starts in a fraction of a second; `stop DIR` ends that
# wineserver. Only the wineserver of this prefix is touched.
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $action in
  start)
    [ -d "$prefix" ] && { wineserver -k 2>/dev/null || true; rm -rf "$prefix"; }
    mkdir -p "$(dirname "$prefix")"
    # No display: the prefix needs none, and no window of wineboot's shows up on a test's server.
    env -u DISPLAY -u WAYLAND_DISPLAY wine wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
    # The server and Wine's own services outlive this script: they must not hold its output open,
    # nor a test's, or ctest waits for them.
    wineserver -p </dev/null >/dev/null 2>&1
    env -u DISPLAY -u WAYLAND_DISPLAY wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
