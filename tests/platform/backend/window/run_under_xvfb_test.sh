#!/usr/bin/env bash
# Checks run_under_xvfb.sh (given as $1) on what the window tests need of it: runs started at the
# same moment each get a display of their own that they can reach, and a display keeps its state
# when its last client leaves (it does not reset between one game's window and the next).
set -euo pipefail
wrapper=$1
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
  echo "skipped: Xvfb or xdotool is not installed"
  exit 77
fi
work=$(mktemp -d -t nightcamp-xvfb-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Twelve at once, more than the ten tries xvfb-run -a gives itself, each holding its display until
# all have reached theirs.
runs=12
pids=()
for i in $(seq 1 "$runs"); do
  # shellcheck disable=SC2016 # expanded by the inner shell, on the display it was given
  "$wrapper" sh -c 'echo "$DISPLAY $(xdotool getdisplaygeometry)" >"$1"; until [ -e "$2" ]; do
    sleep 0.05; done' sh "$work/$i" "$work/go" >"$work/$i.log" 2>&1 &
  pids+=($!)
done
for i in $(seq 1 "$runs"); do
  while [[ ! -s $work/$i ]] && kill -0 "${pids[i - 1]}" 2>/dev/null; do sleep 0.05; done
done
touch "$work/go"
for i in $(seq 1 "$runs"); do
  wait "${pids[i - 1]}" || fail "run $i exited with $?: $(cat "$work/$i.log")"
  display='' width='' height=''
  read -r display width height <"$work/$i" || true
  if [[ $width != 1280 || $height != 720 ]]; then
    fail "run $i did not reach a 1280x720 screen: $(cat "$work/$i" "$work/$i.log")"
  fi
  echo "$display" >>"$work/displays"
done
shared=$(sort "$work/displays" | uniq -d | tr '\n' ' ')
[[ -z $shared ]] || fail "runs shared a display: $shared"

# The pointer a client leaves stays where it is for the next, as it would not after a reset.
where=$("$wrapper" sh -c 'xdotool mousemove 10 20 && xdotool getmouselocation --shell' 2>&1)
if ! grep -qx 'X=10' <<<"$where" || ! grep -qx 'Y=20' <<<"$where"; then
  fail "the display reset between two clients: the pointer is at $(tr '\n' ' ' <<<"$where")"
fi

"$wrapper" sh -c 'exit 3' && code=0 || code=$?
((code == 3)) || fail "the command's exit code 3 came back as $code"

if ((failed)); then exit 1; fi
echo "PASS"
