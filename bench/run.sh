#!/usr/bin/env bash
# Builds the release benchmarks (targets bench_*), runs each one and repeats at the end the
# ratios they print (lines starting with "ratio "): each measured side over its baseline, timed
# in turn within one benchmark, and each per-item cost's largest over its smallest size. Extra
# arguments go to every benchmark; with --benchmark_repetitions=N each ratio is their median.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/deps.sh
install_missing_packages

cmake --preset release
mapfile -t targets < <(ninja -C build/release -t targets all | grep -o '^bench_[A-Za-z0-9_]*' | sort -u)
if ((${#targets[@]} == 0)); then
  echo "no bench_* targets (is NIGHTCAMP_BENCH off?)" >&2
  exit 1
fi
cmake --build --preset release --target "${targets[@]}"

log=$(mktemp)
trap 'rm -f -- "$log"' EXIT
# Only the targets just built: a benchmark renamed or removed since leaves its old binary in the
# folder, and running that too would repeat its ratios under the new name's.
for target in "${targets[@]}"; do
  bench="build/release/bench/$target"
  echo "== $bench"
  runner=()
  # The window's benchmark needs a display; without one it runs on a virtual one if it can.
  # The tests' wrapper, not xvfb-run -a: that can race a test's server for a display number.
  if [[ $target == bench_window_frame && -z ${DISPLAY:-} ]] && command -v Xvfb >/dev/null &&
    command -v xauth >/dev/null; then
    runner=(tests/platform/backend/window/run_under_xvfb.sh)
  fi
  "${runner[@]}" "$bench" --benchmark_counters_tabular=true --benchmark_color=false "$@" | tee -a "$log"
done

echo "== ratios"
grep -h '^ratio ' "$log" || echo "(no ratios reported)"
