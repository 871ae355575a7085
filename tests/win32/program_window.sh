# The program's window under Wine, for the test scripts that start the program themselves: found
# once it shows, and closed as a window manager closes it. Sourced; the script defines fail() and
# has started the program in the background, its PID in app_pid and its output in the file named.

# Sets window to the program's window titled Form1, or fails if the program ends or shows none.
# $1: how the messages name the program; $2: the file that holds its output.
wait_for_window() {
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "$1 exited before showing its window:"$'\n'"$(cat "$2")"
    sleep 0.1
  done
  fail "$1 showed no window titled Form1 within 20 s"
}

# Asks that window to close (WM_DELETE_WINDOW, which Wine gives the program as WM_CLOSE; only this
# window, whatever else runs on the display) and fails unless the program then ends with status 0.
# $1, $2: as for wait_for_window.
close_window_and_wait() {
  python3 "$here/close_window.py" "$window" || fail "could not ask the program's window to close"
  local status=
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid" && status=0 || status=$?
      app_pid=
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "$1 was still running 10 s after it was asked to close"
  [ "$status" = 0 ] || fail "$1 exited with status $status:"$'\n'"$(cat "$2")"
}
