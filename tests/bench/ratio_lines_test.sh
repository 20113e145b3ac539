#!/usr/bin/env bash
# A benchmark's ratio lines, which bench/run.sh repeats in its summary: one line per ratio,
# however the benchmark is run. With repetitions the line is their median's, never one per
# repetition as well.
# Usage: ratio_lines_test.sh BENCHMARK_BINARY
set -uo pipefail
bench=$1
failures=0

# case NAME EXPECTED_LINE_PATTERN ARGUMENTS...
case_() {
  local name=$1 pattern=$2
  shift 2
  local output lines
  if ! output=$("$bench" --benchmark_min_time=0.01 "$@" 2>&1); then
    echo "FAIL: $name: the benchmark failed: $output" >&2
    failures=$((failures + 1))
    return
  fi
  lines=$(grep '^ratio ' <<<"$output")
  if [[ $(grep -c '' <<<"$lines") -ne 1 || ! $lines =~ $pattern ]]; then
    echo "FAIL: $name: expected one ratio line matching $pattern, got:" >&2
    echo "${lines:-(none)}" >&2
    failures=$((failures + 1))
  fi
}

case_ single_run '^ratio BM_[A-Za-z]+/manual_time = [0-9.]+ \(goal <= '
case_ repetitions '^ratio BM_[A-Za-z]+/manual_time_median = ' --benchmark_repetitions=3
case_ aggregates_shown_only '_median = ' --benchmark_repetitions=3 \
  --benchmark_display_aggregates_only=true
case_ colour_asked_for '^ratio ' --benchmark_color=true

if ((failures > 0)); then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all ratio line cases passed"
