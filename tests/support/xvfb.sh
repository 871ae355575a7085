# shellcheck shell=bash
# A private X server for the shell tests, which source this file.
#
# xvfb_start DIR: starts Xvfb on a display it picks itself among the free ones (-displayfd), keeps
# its output in DIR/xvfb.log, waits up to 10 s until it takes connections and exports DISPLAY.
# When it does not come up, says why with the server's log on stderr and returns 1.
# xvfb_stop: stops the server xvfb_start started, and no other; harmless when none was.
# Call xvfb_start from the test's own shell, not in a subshell: xvfb_stop waits for its child.

xvfb_pid=

xvfb_start() {
  local dir=$1
  local display_file=$dir/xvfb.display log=$dir/xvfb.log number=
  # -noreset: otherwise the server resets whenever its last client leaves, and a program connecting
  # just then (while a test polls for its window) is turned away.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$display_file" </dev/null >"$log" 2>&1 &
  xvfb_pid=$!
  # Xvfb writes the display's number and a newline once it accepts connections; read takes only a
  # whole line.
  for _ in $(seq 100); do
    IFS= read -r number <"$display_file" && break
    number=
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      wait "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=
      echo "FAIL: Xvfb stopped before it took connections; its log:"$'\n'"$(cat "$log")" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ -z "$number" ]; then
    xvfb_stop
    echo "FAIL: Xvfb did not report a display within 10 s; its log:"$'\n'"$(cat "$log")" >&2
    return 1
  fi
  export DISPLAY=:$number
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
