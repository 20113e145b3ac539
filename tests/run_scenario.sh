#!/usr/bin/env bash
# Runs one scenario on a fresh data dir and checks its outcome. A scenario that must fail (to
# test the runner itself) says so in comments: "# expect-exit: N" asks for exit code N, and each
# "# expect-stderr: TEXT" asks for TEXT somewhere in stderr. Otherwise exit code 0 is required.
# "# args: ..." adds command-line arguments (split on blanks), e.g. "# args: --start-scene 90".
set -uo pipefail
if (($# != 3)); then
  echo "usage: $0 GAME SCENARIO DATADIR" >&2
  exit 2
fi
game=$1
scenario=$2
dataDir=$3

expectedExit=0
expectedStderr=()
extraArgs=()
lineNumber=0
while IFS= read -r line || [[ -n "$line" ]]; do
  lineNumber=$((lineNumber + 1))
  line=${line%$'\r'}
  if [[ "$line" =~ ^#[[:space:]]*expect-exit:[[:space:]]*(.*)$ ]]; then
    value=${BASH_REMATCH[1]%"${BASH_REMATCH[1]##*[![:space:]]}"}
    if ! [[ "$value" =~ ^[0-9]+$ ]]; then
      echo "$scenario:$lineNumber: expect-exit needs an exit code (a number), got '$value'" >&2
      exit 1
    fi
    expectedExit=$value
  elif [[ "$line" =~ ^#[[:space:]]*expect-stderr:[[:space:]]*(.*)$ ]]; then
    text=${BASH_REMATCH[1]%"${BASH_REMATCH[1]##*[![:space:]]}"}
    if [[ -z "$text" ]]; then
      echo "$scenario:$lineNumber: expect-stderr needs the text to look for" >&2
      exit 1
    fi
    expectedStderr+=("$text")
  elif [[ "$line" =~ ^#[[:space:]]*args:[[:space:]]*(.*)$ ]]; then
    read -r -a words <<<"${BASH_REMATCH[1]}"
    extraArgs+=("${words[@]}")
  fi
done <"$scenario" || {
  echo "cannot read scenario $scenario" >&2
  exit 1
}

rm -rf -- "$dataDir" && mkdir -p -- "$dataDir" && chmod 700 -- "$dataDir" || exit 1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f -- "$out" "$err"' EXIT

"$game" --headless --scenario "$scenario" --data-dir "$dataDir" --seed 1 "${extraArgs[@]}" >"$out" 2>"$err"
exitCode=$?

problems=()
if ((exitCode != expectedExit)); then
  problems+=("exit code $exitCode, expected $expectedExit")
fi
for text in "${expectedStderr[@]}"; do
  grep -qF -- "$text" "$err" || problems+=("stderr does not contain: $text")
done

if ((${#problems[@]} == 0)); then
  echo "ok: $scenario (exit $exitCode)"
  exit 0
fi
echo "FAILED: $scenario" >&2
printf '  %s\n' "${problems[@]}" >&2
echo "---- stdout" >&2
cat "$out" >&2
echo "---- stderr" >&2
cat "$err" >&2
exit 1
