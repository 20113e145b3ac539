#!/usr/bin/env bash
# Runs a command on a virtual X display of its own; exit 77 (ctest's skip) where Xvfb is not
# installed. Xvfb picks the display number itself (-displayfd): it takes the first number whose
# socket it can bind, which no other server can hold at the same time, and says which once it
# accepts clients. Tests started together thus never share a display nor run on none, as they did
# with xvfb-run -a: that guesses a free number from the lock files in /tmp and, after ten races
# lost to servers starting beside it, runs the command anyway on a display it never started.
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (apt-get install xvfb xauth)"
  exit 77
fi

dir=$(mktemp -d -t nightcamp-xvfb.XXXXXX)
server=
stop_server() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop_server EXIT

# Only this run's clients may connect. The server loads every cookie in the file whatever display
# it names, so the cookie goes in before the number is known and again under the number after.
export XAUTHORITY=$dir/Xauthority
touch "$XAUTHORITY"
cookie=$(mcookie)
xauth -q add :0 . "$cookie"
mkfifo "$dir/display"
# -noreset: by default the server resets when its last client leaves, and a window opened in that
# moment (the next test's, the next game's) finds no display.
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$XAUTHORITY" -screen 0 1280x720x24 \
  3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
server=$!
# Blocks until the server is ready; reads nothing when it exits first.
if ! read -r number <"$dir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
xauth -q add ":$number" . "$cookie"
export DISPLAY=:$number
unset WAYLAND_DISPLAY

set +e
"$@"
status=$?
set -e
exit "$status"
