# shellcheck shell=bash
# What the packaging tests share; each sources it after checking its arguments:
#   source "$(dirname "${BASH_SOURCE[0]}")/checks.sh" NAME
# It makes a scratch folder $work (removed at exit) named after NAME, counts failed checks
# (fail), runs the steps the rest depends on (step), plays a level (plays_a_level) and gives the
# verdict (finish).

work=$(mktemp -d "${TMPDIR:-/tmp}/nightcamp-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# A failed check: said, counted, and the test goes on to the next.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A step the rest depends on: run with its output kept aside, shown with the failure when it
# fails, which ends the test.
step() {
  local what=$1
  shift
  if ! "$@" >"$work/step.log" 2>&1; then
    cat "$work/step.log" >&2
    echo "FAIL: $what" >&2
    exit 1
  fi
}

# Plays the first level, headless, with the game binary $1; fails the check (naming what $2 is)
# unless the game says it completed it.
plays_a_level() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$1" --headless --autoplay --levels 1 \
    --data-dir "$work/data" >"$work/out" 2>"$work/err"
  local status=$?
  if ((status != 0)) || ! grep -q '^autoplay summary: 1 of 1 levels completed' "$work/out"; then
    fail "$2 did not play a level (exit $status): $(tail -n 5 "$work/out" "$work/err")"
  fi
}

# Ends the test with exit 1 when any check failed.
finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}
